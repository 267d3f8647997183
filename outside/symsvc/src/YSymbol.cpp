#include "YSymbol.h"

#include <method/IModel.h>
#include <method/Method.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "SymbolPlayer.h"
#include "YResourceCache.h"

namespace {

// The larger side of a symbol's default size, in logical units; the other
// side keeps the picture frame's aspect.
constexpr int kDefaultSide = 400;
// The usual symbol frame's width and the largest frame of an end mark, in
// hundredths of a millimetre.
constexpr double kUsualFrame = 7813, kMarkFrame = 2000;
// A placeholder has the shape of the method's usual symbol frame.
constexpr int kPlaceholderWidth = 400, kPlaceholderHeight = 250;

// The colour of the first solid brush the picture makes: its body's fill.
int CALLBACK FirstSolidBrush(HDC, HANDLETABLE*, const ENHMETARECORD* rec, int, LPARAM data) {
  if (rec->iType != EMR_CREATEBRUSHINDIRECT || rec->nSize < 24) return 1;
  const auto* b = reinterpret_cast<const unsigned char*>(rec);
  uint32_t style, colour;
  std::memcpy(&style, b + 12, 4);
  std::memcpy(&colour, b + 16, 4);
  if (style != BS_SOLID) return 1;
  *reinterpret_cast<COLORREF*>(data) = colour & 0x00FFFFFF;
  return 0;
}

void SetPorts(ostk::list<CPoint>& ports, bool corners) {
  ports = {CPoint(50, 0), CPoint(100, 50), CPoint(50, 100), CPoint(0, 50)};
  if (corners) ports.insert(ports.end(), {CPoint(0, 0), CPoint(100, 0), CPoint(100, 100), CPoint(0, 100)});
}

// The highlight's pen: the same colour and style, twice as wide.
HPEN WiderPen(HPEN pen) {
  LOGPEN lp{};
  if (!pen || GetObjectA(pen, sizeof lp, &lp) != sizeof lp) return pen;
  return HPEN(*YResourceCache::GetPenPtr(lp.lopnColor, lp.lopnStyle, std::max<long>(2L * lp.lopnWidth.x, 2L)));
}

}  // namespace

YSymbol::YSymbol(long number) : m_nDefaultWidth(kPlaceholderWidth), m_nDefaultHeight(kPlaceholderHeight), m_lSymbolNum(number) {
  m_strName.Format("%ld", number);
  SetPorts(m_ports, false);
  m_pPen = YResourceCache::GetPenPtr(RGB(0, 0, 0), PS_SOLID, 0);
  m_pBrush = YResourceCache::GetBrushPtr(m_crFill, BS_SOLID, 0);
}

YSymbol* YSymbol::GetSymbolStatic(long symbolNumber, IUnknown* method) {
  // Kept for the process: callers hold these pointers as long as they like.
  static auto* symbols = new std::map<long, YSymbol*>;
  YSymbol*& symbol = (*symbols)[symbolNumber];
  if (!symbol) symbol = new YSymbol(symbolNumber);
  // A symbol first asked for without a method is completed by the first
  // caller that brings one, so it stays the same object for everybody.
  if (!symbol->m_bLoaded && method) symbol->Load(method);
  return symbol;
}

void YSymbol::Load(IUnknown* method) {
  IModel* model = nullptr;
  m_bLoaded = true;
  if (FAILED(method->QueryInterface(IID_IModel, reinterpret_cast<void**>(&model))) || !model) return;
  SymbolRecord record{};
  if (model->GetSymbol(m_lSymbolNum, &record) == METH_FOUND && record.name.Text() && *record.name.Text())
    m_strName = record.name.Text();
  m_hPicture = model->GetSymbolPicture(m_lSymbolNum);
  model->Release();
  if (!m_hPicture) return;
  ENHMETAHEADER h{};
  if (!GetEnhMetaFileHeader(m_hPicture, sizeof h, &h)) {
    DeleteEnhMetaFile(m_hPicture);
    m_hPicture = nullptr;
    return;
  }
  const double fw = std::abs(double(h.rclFrame.right) - h.rclFrame.left);
  const double fh = std::abs(double(h.rclFrame.bottom) - h.rclFrame.top);
  if (fw > 0 && fh > 0) {
    // A picture framed smaller than 20 mm is a connection's end mark: it keeps
    // its frame's size at the scale of the usual symbol frame.
    const double k = std::max(fw, fh) < kMarkFrame ? kDefaultSide / kUsualFrame : kDefaultSide / std::max(fw, fh);
    m_nDefaultWidth = std::max(1, int(std::lround(fw * k)));
    m_nDefaultHeight = std::max(1, int(std::lround(fh * k)));
  }
  SetPorts(m_ports, fw == fh);
  EnumEnhMetaFile(nullptr, m_hPicture, FirstSolidBrush, &m_crFill, nullptr);
  m_pBrush = YResourceCache::GetBrushPtr(m_crFill, BS_SOLID, 0);
}

void YSymbol::Draw(CDC* pDC, const RECT* rect) { DrawTurned(pDC, rect, false, 0, CPoint()); }

void YSymbol::Draw(CDC* pDC, const RECT* rect, double angle, CPoint about, int /*flags*/) {
  DrawTurned(pDC, rect, std::fmod(angle, 360.0) != 0, angle, about);
}

void YSymbol::DrawTurned(CDC* pDC, const RECT* rect, bool turned, double angle, CPoint about) {
  if (!pDC || !rect || !pDC->m_hDC) return;
  const HDC hdc = pDC->m_hDC;
  symsvc::PlayOptions o;
  o.pen = !m_bOwnPen && m_pPen ? HPEN(*m_pPen) : nullptr;
  o.brush = !m_bOwnBrush && m_pBrush ? HBRUSH(*m_pBrush) : nullptr;
  o.turned = turned;
  o.angle = angle;
  o.about = about;
  const HPEN ownPen = HPEN(*YResourceCache::GetPenPtr(RGB(0, 0, 0), PS_SOLID, 0));
  const HBRUSH ownBrush = HBRUSH(*YResourceCache::GetBrushPtr(m_crFill, BS_SOLID, 0));
  auto draw = [&](const symsvc::PlayOptions& with) {
    if (m_hPicture) symsvc::PlaySymbolPicture(hdc, m_hPicture, *rect, with);
    else symsvc::DrawPlaceholderFrame(hdc, *rect, with, ownPen, ownBrush);
  };
  draw(o);
  if (m_bHighlight) {
    symsvc::PlayOptions outline = o;
    outline.outlineOnly = true;
    outline.brush = nullptr;
    outline.pen = o.pen ? WiderPen(o.pen) : m_hPicture ? nullptr : WiderPen(ownPen);
    draw(outline);
  }
}
