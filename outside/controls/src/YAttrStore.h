// Reading and writing one attribute value of an item for the attribute
// control: shown through the value checker, typed text checked by it in the
// user's locale and stored under an object lock.
#pragma once

#include <afx.h>
#include <modeldb.h>
#include <unknwn.h>

#include <string>

interface IItem;
interface IPlausi;

class YAttrStore {
 public:
  YAttrStore() = default;
  ~YAttrStore();
  YAttrStore(const YAttrStore&) = delete;
  YAttrStore& operator=(const YAttrStore&) = delete;

  // The method (IAttr); the checker is made on first use.
  void SetMethod(IUnknown* method);
  IUnknown* Method() const { return m_method; }
  // The attribute type's name, empty when the method has none.
  CString TypeName(long attrType) const;
  // The value as the checker shows it; empty without a value.
  CString Text(IItem* item, long attrType);
  // Checks the text and stores it (an empty text removes the value); false
  // with the reason (the checker's, or the database's) in message.
  bool Store(IItem* item, long attrType, const CString& text, CString& message);
  // What the user is told of a refusal code of the checker for that type.
  CString ReasonText(long code, long attrType) const;

 private:
  IPlausi* Checker();
  bool Value(IItem* item, long attrType, B_AttrDef& out);

  IUnknown* m_method = nullptr;  // one reference
  IPlausi* m_plausi = nullptr;   // one reference
};
