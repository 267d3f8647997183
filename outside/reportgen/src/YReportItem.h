// What every report object shares: its owner, its class name and the
// IReportObject through which callers tell the kinds apart.
#pragma once

#include <afxdisp.h>
#include <report/IReportObject.h>

#include <vector>

class YReportItem : public CCmdTarget {
 public:
  YReportItem();
  ~YReportItem() override;

  virtual const char* ClassName() const = 0;
  // The object and all it contains take this owner (0 when dropped).
  virtual void SetOwner(IReportDefinition* owner) { m_pOwner = owner; }
  IReportObject* AsObject() { return static_cast<IReportObject*>(static_cast<void*>(GetInterface(&IID_IReportObject))); }

  IReportDefinition* m_pOwner = nullptr;  // borrowed

  BEGIN_INTERFACE_PART(ReportObject, IReportObject)
    STDMETHOD_(void, Reserved3)();
    STDMETHOD_(IReportDefinition*, GetOwner)();
    STDMETHOD_(CString, GetClassName)();
  END_INTERFACE_PART(ReportObject)

 protected:
  DECLARE_INTERFACE_MAP()
};

// A list of report objects that holds a reference to each.
class YReportItemList {
 public:
  YReportItemList() = default;
  YReportItemList(const YReportItemList&) = delete;
  YReportItemList& operator=(const YReportItemList&) = delete;
  ~YReportItemList() { Truncate(0); }

  void Append(YReportItem* item);  // takes a reference of its own
  void Truncate(size_t count);     // the dropped ones lose their owner
  void SetOwner(IReportDefinition* owner);
  void Fill(ostk::vector<IReportObject*>* out) const;
  size_t size() const { return m_items.size(); }
  YReportItem* at(long index) const;  // 0 out of range

 private:
  std::vector<YReportItem*> m_items;
};
