/*
 * Reads an attribute occurrence through the document and the method, keeps the result as text,
 * symbol, icon, font and colour, and measures and paints from that copy. UpdateFromDb does the
 * reading and needs a parent first; its mask bits choose value, font, place, alignment and order
 * number. GetSize measures what the last reading left and also sets the text offset that Draw
 * applies, so it has to run before painting. SetNewRect then fixes the rectangle that Draw and
 * IsClicked work with. StoreToDb writes the placing back, not the value or the font.
 */
#include "YModelTxtRep.h"

#include "RepDrawing.h"
#include "YLinkTarget.h"

#include <YHasPlacingRep.h>
#include <YResourceCache.h>
#include <YSymbol.h>
#include <method/Method.h>
#include <method/MethodIds.h>
#include <modeldoc/IDocContext.h>
#include <plausi/IPlausi.h>

#include <algorithm>

#include "YModelView.h"

IMPLEMENT_DYNAMIC(YModelTxtRep, YTxtOccRepresentation)

namespace {
constexpr long kWrapAtWords = 2;  // the model's attribute handling that wraps texts

// Link attribute types and the attribute types of their titles.
long TitleTypeOf(long linkType) {
  // Doubles as the test for a link: ReadValue takes a nonzero answer to mean that the type goes
  // through ReadLink.
  switch (linkType) {
    case 152: return 942;
    case 153: return 943;
    case 154: return 944;
    case 872: return 945;
  }
  return 0;
}

}  // namespace

// Icon size and gap are scaled once and truncated: a factor of 1.5 gives 54 and 15. Nothing is
// read from the database yet.
YModelTxtRep::YModelTxtRep(CView* view, B_AttrOcc const& occ, IUnknown* method, IModelDoc* model,
                           float screenFactor, B_Model modelCopy)
    : YTxtOccRepresentation(view, occ),
      m_pModelDoc(model),
      m_pMethod(method),
      m_fScreenFactor(screenFactor),
      m_model(modelCopy),
      m_nIconSize(static_cast<int>(screenFactor * 36)),
      m_nIconGap(static_cast<int>(screenFactor * 10)) {}

YModelTxtRep::YModelTxtRep(CView* view, IUnknown* method, IModelDoc* model, float screenFactor, B_Model modelCopy)
    : YTxtOccRepresentation(view),
      m_pModelDoc(model),
      m_pMethod(method),
      m_fScreenFactor(screenFactor),
      m_model(modelCopy),
      m_nIconSize(static_cast<int>(screenFactor * 36)),
      m_nIconGap(static_cast<int>(screenFactor * 10)) {}

YModelTxtRep::~YModelTxtRep() = default;  // the link target goes with the text

YModelTxtRep* YModelTxtRep::CreateFromPrototype(B_AttrOcc* occ) {
  auto* rep = new YModelTxtRep(m_pView, *occ, m_pMethod, m_pModelDoc, m_fScreenFactor, m_model);
  // -1 sets every mask bit, but UpdateFromDb returns at once while no parent is set, so the owner
  // has to trigger the reading again after taking the text.
  rep->UpdateFromDb(-1);
  return rep;
}

// The value text and the flags; false when the update is to end here.
bool YModelTxtRep::ReadValue() {
  // Both interfaces are released after the try block, so a failed step must fall through with
  // go_on still false instead of returning early.
  IAttr* attr = reps::QueryFrom<IAttr>(m_pMethod, IID_IAttr);
  IDocContext* ctx = reps::QueryFrom<IDocContext>(m_pModelDoc, IID_IDocContext);
  bool go_on = false;
  try {
    const long type = m_occ.AttrTypeNum();
    AttrTypeRecord typeRecord{};
    B_Language language;
    B_AttrDef value;
    if (attr == nullptr || attr->GetAttrType(type, &typeRecord) != S_OK) {
    } else if (ctx == nullptr || ctx->GetLanguage(language) != 0) {
    } else if (m_pModelDoc->GetAttrDef(m_occ, value) != 0) {
      // A missing value is not a failure: the flags are cleared and the update goes on, so placing
      // and font are still read.
      m_bValue = m_bSymbol = m_bLinkIcon = 0;
      go_on = true;
    } else {
      m_bValue = 1;
      YModelView* view = m_pView != nullptr && m_pView->IsKindOf(RUNTIME_CLASS(YModelView))
                             ? static_cast<YModelView*>(m_pView)
                             : nullptr;
      IPlausi* checker = view != nullptr ? view->m_pPlausi : nullptr;
      // The checker needs its context, locale and method, set before it is asked for the text; a
      // result other than 0 leads to the stored form below.
      if (checker != nullptr && checker->SetContext(view->CheckerLocale(language), m_pMethod) == 0) {
        checker->GetAttrValueText(&value, &m_strName, &m_strValue);
      } else {
        // Without the view's checker the stored form is shown, under the method's name.
        m_strName = typeRecord.name.Text() ? typeRecord.name.Text() : "";
        m_strValue = value.ValueAsString().c_str();
      }
      const long flags = m_occ.Flags();
      m_bSymbol = (flags & 0x1) ? 1 : 0;
      // Cleared first, so that a failed lookup below cannot leave the symbol of the previous value
      // in place.
      m_pValueSymbol = nullptr;
      if (TitleTypeOf(type) != 0) {
        ReadLink(type, value, ctx);
      } else if (typeRecord.passFlag3 != 0 && m_bSymbol) {
        // The value's number selects the method's row for it, and that row names the symbol to
        // draw.
        B_AttrLongDef longValue(value);
        AttrTypeValueRecord row{};
        if (attr->GetAttrTypeValue(type, longValue.Value(), &row) == S_OK)
          m_pValueSymbol = YSymbol::GetSymbolStatic(row.passAttrType, m_pMethod);
      }
      m_bName = (flags & 0x2) ? 1 : 0;
      go_on = true;
    }
  } catch (const ex_Db&) {
    go_on = false;
  }
  if (ctx) ctx->Release();
  if (attr) attr->Release();
  return go_on;
}

// The stored link text is set first and replaced only by a title that is not empty, so the early
// returns leave the link text showing. A link is not drawn as a value symbol, hence the cleared
// flag.
void YModelTxtRep::ReadLink(long type, B_AttrDef& value, IDocContext* ctx) {
  m_bSymbol = 0;
  m_strValue = value.ValueAsString().c_str();
  if (!m_pLinkTarget) m_pLinkTarget = std::make_unique<YLinkTarget>();
  m_pLinkTarget->SetTarget(m_strValue, CString(), CString());
  m_hLinkIcon = m_pLinkTarget->GetIcon();
  m_bLinkIcon = m_hLinkIcon != nullptr ? 1 : 0;
  B_Database* db = nullptr;
  if (ctx->GetDatabase(&db) != 0 || db == nullptr) return;
  B_Language language = B_KestRoot::GetKestRoot(*db, 0).GetLanguage(0, 0);
  B_AttrDefObject holder;
  B_Definition definition = m_occ.Occ(0).Definition(0);
  if (!holder.transform(definition)) return;
  std::list<B_AttrDef> titles;
  // For a link of type 152 this asks the definition for attribute 942, in the language taken from
  // the database root.
  holder.GetAttrDefs(titles, {TitleTypeOf(type)}, {language}, 0);
  if (!titles.empty() && !titles.front().ValueAsString().empty()) m_strValue = titles.front().ValueAsString().c_str();
}

void YModelTxtRep::ReadFont() {
  IDocContext* ctx = reps::QueryFrom<IDocContext>(m_pModelDoc, IID_IDocContext);
  if (ctx == nullptr) return;
  B_Language language;
  ctx->GetLanguage(language);
  try {
    B_Font font;
    B_FontStyleSheet fss = m_occ.FontStyleSheet(0);
    if (fss.IsValid()) {
      font = fss.GetDefaultFont(language, 0);
    } else {
      B_Database* db = nullptr;
      if (ctx->GetDatabase(&db) == 0 && db != nullptr) {
        fss = B_KestRoot::GetKestRoot(*db, 0).GetDefaultFontStyleSheet(0);
        if (fss.IsValid()) {
          font = fss.GetDefaultFont(language, 0);
          // The fallback sheet is also assigned to the occurrence, so reading the font can change
          // m_occ.
          m_occ.ChangeFontStyleSheet(fss);
        }
      }
    }
    // GetDefaultFont answers an empty handle when there is none: no need to ask
    // the database whether the font it has just read is there.
    if (font.GetOID().Value() != 0) {
      CString face = font.FaceName().c_str();
      bLogfont_t record = font.Logfont();
      DWORD colour = record.lfColor;
      m_pFont = YResourceCache::GetFontPtr(face, record, colour, m_fScreenFactor);
      m_crText = colour;
    }
  } catch (const ex_Db&) {
    // no font to be had: the text keeps the one it had
  }
  ctx->Release();
}

void YModelTxtRep::UpdateFromDb(long mask) {
  if (m_pParent == nullptr) return;  // read when the owner takes the text
  // Bits: 0x40 value, 0x80 font, 0x100 place, 0x200 alignment, 0x400 order number. A failed value
  // reading ends the update, leaving placing and font as they were.
  if ((mask & 0x40) && !ReadValue()) return;
  try {
    if (mask & 0x100) m_nPlace = m_occ.Port();
    if (mask & 0x200) m_nAlign = m_occ.Alignment();
    if (mask & 0x400) m_nOrderNum = m_occ.OrderNum();
  } catch (const ex_Db&) {
    return;
  }
  if (mask & 0x80) ReadFont();
}

// Uses the same bits as UpdateFromDb: 0x300 writes place and alignment. The first refusal returns
// 0, and this method does not take back what was written before it.
int YModelTxtRep::StoreToDb(long mask) {
  if ((mask & 0x100) && m_pModelDoc->SetAttrOccPort(m_occ, m_nPlace) != 0) return 0;
  if ((mask & 0x200) && m_pModelDoc->SetAttrOccAlignment(m_occ, m_nAlign) != 0) return 0;
  if ((mask & 0x400) && m_pModelDoc->SetAttrOccOrderNum(m_occ, m_nOrderNum) != 0) return 0;
  return 1;
}

// The view keeps the model's attribute handling (read with the model's
// settings and again when they change); asking the model would be a read per
// text at every layout and every paint.
bool YModelTxtRep::Wraps() const {
  if (m_pView != nullptr && m_pView->IsKindOf(RUNTIME_CLASS(YEditorView)))
    return static_cast<YEditorView*>(m_pView)->GetCenterTextAlign() == kWrapAtWords;
  // Outside an editor view the model copy decides; an invalid copy means no wrapping.
  return m_model.IsValid() && m_model.AttrHandling() == kWrapAtWords;
}

// The stored alignment goes unchanged into the DrawText flags, so it must hold DT_ values: 1
// (DT_CENTER) with wrapping gives 0x11. GetSize and Draw both build their flags here, which keeps
// measuring and painting in step.
UINT YModelTxtRep::Format(bool wrap) const { return static_cast<UINT>(m_nAlign) | (wrap ? DT_WORDBREAK : DT_NOCLIP); }

CSize YModelTxtRep::GetSize(CDC* pDC) {
  if (pDC == nullptr) return CSize(m_rcBounding.Width(), m_rcBounding.Height());
  if (m_pFont) pDC->SelectObject(m_pFont);
  const bool wrap = Wraps();
  const UINT format = Format(wrap) | DT_CALCRECT;
  auto measure = [&](const CString& text) {
    // With word breaks DT_CALCRECT keeps the given width and extends the height, so the parent's
    // width sets where lines break. Without them the empty rectangle grows to fit the text.
    CRect r = wrap && m_pParent ? m_pParent->GetBoundingRect() : CRect(0, 0, 0, 0);
    pDC->DrawText(text, &r, format);
    return CSize(r.Width(), r.Height());
  };
  int width = 0, height = 0;
  if (m_bSymbol && m_pValueSymbol) {
    width = m_pValueSymbol->m_nDefaultWidth;
    height = m_pValueSymbol->m_nDefaultHeight;
  } else if (m_bValue) {
    const CSize s = measure(m_strValue);
    width = s.cx;
    height = s.cy;
  }
  // The name stands beside the value: widths add up and the larger height counts, so 40x16 and
  // 60x18 give 100x18.
  if (m_bName) {
    const CSize s = measure(m_strName + ": ");
    height = std::max(height, static_cast<int>(s.cy));
    width += s.cx;
  }
  if (m_bLinkIcon) {
    width += m_nIconSize + m_nIconGap;
    const int h = static_cast<int>(m_nIconSize / m_fScreenFactor);
    // At factor 1 a text 16 high beside the 36 high icon gets offset 10. A text taller than the
    // icon gives a negative offset, which Draw ignores.
    m_nTextOffset = static_cast<int>((h - height) / m_fScreenFactor / 2.0);
    height = std::max(height, h);
  }
  return CSize(width, height);
}

void YModelTxtRep::SetNewRect(CRect& rect) {
  m_rcBounding = rect;
  m_rcUpdate = rect;
  // The update area reaches 20 beyond the bounds on each side: (100,100,200,120) becomes
  // (80,80,220,140). Both rectangles are set before BoundsChanged is called.
  m_rcUpdate.InflateRect(20, 20);
  BoundsChanged();
}

UINT YModelTxtRep::IsClicked(CPoint const& p, int, YRepresentation*, YRepresentation*) {
  if (m_pParent == nullptr || m_pParent->GetBaseState() != bsSelected) return 0;
  const CRect& r = m_rcBounding;
  // Right and bottom edges are outside, and the tolerance is not used.
  return p.x >= r.left && p.y >= r.top && p.x < r.right && p.y < r.bottom ? 6 : 0;
}

void YModelTxtRep::Draw(CDC* pDC, ZNVDrawParam* param) {
  if (!reps::IsVisible(pDC, param, m_rcBounding)) return;
  IDocContext* ctx = reps::QueryFrom<IDocContext>(m_pModelDoc, IID_IDocContext);
  if (ctx == nullptr) return;
  B_Language language;
  const bool haveLanguage = ctx->GetLanguage(language) == 0;
  ctx->Release();
  if (!haveLanguage) return;
  B_AttrDef value;
  try {
    // The value is fetched only to see whether it is still there. The text painted is the one
    // ReadValue kept, so a changed value shows after an update with bit 0x40.
    if (m_pModelDoc->GetAttrDef(m_occ, value) != 0) m_bValue = m_bSymbol = m_bLinkIcon = m_bName = 0;
  } catch (const ex_Db&) {
    return;
  }
  // Restored at the end, so font, colour and background mode do not leak into the next drawing; a
  // return added in between would skip that.
  const int saved = pDC->SaveDC();
  pDC->SelectStockObject(NULL_BRUSH);
  pDC->SetBkMode(TRANSPARENT);
  if (m_pFont) pDC->SelectObject(m_pFont);
  pDC->SetTextColor(param->blackWhite || IsBlackWhite() ? 0 : m_crText);
  const UINT format = Format(Wraps());
  CRect r = m_rcBounding;
  if (m_bLinkIcon) r.left += m_nIconSize + m_nIconGap;
  if (m_nTextOffset > 0) r.top += m_nTextOffset;
  if (!m_bName && !m_bSymbol) {
    pDC->DrawText(m_strValue, &r, format);
  } else if (m_bName && !m_bSymbol) {
    pDC->DrawText(m_strName + ":  " + m_strValue, &r, format);
  } else if (m_pValueSymbol && !m_bName) {
    m_pValueSymbol->Draw(pDC, &m_rcBounding);
  } else if (m_pValueSymbol) {
    const int sw = m_pValueSymbol->m_nDefaultWidth, sh = m_pValueSymbol->m_nDefaultHeight;
    CRect nameRect(m_rcBounding.left, m_rcBounding.top, m_rcBounding.right - sw, m_rcBounding.bottom);
    pDC->DrawText(m_strName + ": ", &nameRect, format);
    const int cy = (m_rcBounding.top + m_rcBounding.bottom) / 2;
    // The symbol sits at the right edge, centred in height. In (0,0,100,40) a 20x15 symbol gets
    // (80,13,100,28); adding sh to the top keeps odd heights whole.
    const CRect symbolRect(m_rcBounding.right - sw, cy - sh / 2, m_rcBounding.right, cy - sh / 2 + sh);
    m_pValueSymbol->Draw(pDC, &symbolRect);
  }
  pDC->RestoreDC(saved);
}
