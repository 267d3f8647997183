// The COM faces of explorer nodes: an item (IExplorerItem, ISelectObject,
// ISelectDbObject) and a selection of items (IViewSelection).
#pragma once

#include <controls/IExplorerItem.h>
#include <modelview/IViewSelection.h>
#include <select/ISelectDbObject.h>
#include <select/ISelectObject.h>

#include <atomic>
#include <vector>

#include "YExplorerData.h"

class YExplorerItem final : public IExplorerItem {
 public:
  // One reference for the caller.
  static YExplorerItem* Create(YNodePtr node);
  const YNodePtr& Node() const { return m_node; }
  // The node behind any item this library handed out, or null.
  static YNodePtr NodeOf(IUnknown* unk);

  STDMETHOD(QueryInterface)(REFIID iid, void** out) override;
  STDMETHOD_(ULONG, AddRef)() override { return ++m_refs; }
  STDMETHOD_(ULONG, Release)() override;

  STDMETHOD_(long, GetKind)() override { return m_node->kind; }
  STDMETHOD_(long, GetName)(CString& out) override;
  STDMETHOD_(long, GetPath)(CString& out) override;
  STDMETHOD_(long, GetServerName)(CString& out) override;
  STDMETHOD_(long, GetDatabaseName)(CString& out) override;
  STDMETHOD_(long, GetRelatedItem)(IExplorerItem** out) override;
  STDMETHOD_(long, GetDbObject)(B_DbObject& out) override;

 private:
  explicit YExplorerItem(YNodePtr node) : m_node(std::move(node)) {
    m_xSelect.outer = this;
    m_xDbObject.outer = this;
  }
  ~YExplorerItem() = default;

  struct XSelect final : ISelectObject {
    YExplorerItem* outer = nullptr;
    YExplorerItem* Outer() { return outer; }
    STDMETHOD(QueryInterface)(REFIID iid, void** out) override { return Outer()->QueryInterface(iid, out); }
    STDMETHOD_(ULONG, AddRef)() override { return Outer()->AddRef(); }
    STDMETHOD_(ULONG, Release)() override { return Outer()->Release(); }
    STDMETHOD_(long, GetClassID)() override;
  } m_xSelect;
  struct XDbObject final : ISelectDbObject {
    YExplorerItem* outer = nullptr;
    YExplorerItem* Outer() { return outer; }
    STDMETHOD(QueryInterface)(REFIID iid, void** out) override { return Outer()->QueryInterface(iid, out); }
    STDMETHOD_(ULONG, AddRef)() override { return Outer()->AddRef(); }
    STDMETHOD_(ULONG, Release)() override { return Outer()->Release(); }
    STDMETHOD_(long, GetDbObject)(B_DbObject& out) override { return Outer()->GetDbObject(out); }
  } m_xDbObject;

  std::atomic<ULONG> m_refs{1};
  YNodePtr m_node;
};

// The selected items of a control at the time it was asked.
class YSelection final : public IViewSelection {
 public:
  static YSelection* Create(std::vector<YNodePtr> nodes);  // one reference for the caller

  STDMETHOD(QueryInterface)(REFIID iid, void** out) override;
  STDMETHOD_(ULONG, AddRef)() override { return ++m_refs; }
  STDMETHOD_(ULONG, Release)() override;

  STDMETHOD_(long, QuerySelectedTypes)(ostk::set<long>& types) override;
  STDMETHOD_(long, QuerySelectedObjects)(long lo, long hi, ostk::list<ISelectObject*>& items) override;
  STDMETHOD_(long, QuerySelectedObjectsOfType)(long type, ostk::list<ISelectObject*>& items) override {
    return QuerySelectedObjects(type, type, items);
  }

 private:
  explicit YSelection(std::vector<YNodePtr> nodes) : m_nodes(std::move(nodes)) {}
  ~YSelection() = default;
  std::atomic<ULONG> m_refs{1};
  std::vector<YNodePtr> m_nodes;
};

// The type code a selected node answers: its database object's class, or 0.
long SelectClassOf(const YExplorerNode& node);
