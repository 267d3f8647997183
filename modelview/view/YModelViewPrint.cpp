// Printing the model: the modelled area cut into page tiles at the print
// scale, each page with the model's name above and its number below.
#include <YRegistry.h>
#include <afxprint.h>
#include <afxstdres.h>

#include <cmath>

#include "YModelView.h"
#include "YModelViewPrintPreview.h"

namespace {

constexpr const char* kProfile = "KEST-Atrium";
constexpr UINT kFooterFormat = 2276;
constexpr UINT kPreviewFailed = 61705;
// Paper units (0.1 mm) around the model area of a page.
constexpr int kSide = 20, kTop = 100, kBottom = 80;

// Both sides come back in paper units: GetDeviceCaps reports whole millimetres, so a width of 210
// mm becomes 2100, the same unit as kSide, kTop and kBottom.
CSize PaperSize(CDC* pDC) {
  return CSize(pDC->GetDeviceCaps(HORZSIZE) * 10, pDC->GetDeviceCaps(VERTSIZE) * 10);
}

// The title is drawn by a single TextOut, which does not break lines. The two characters go
// without a space in their place: "A\r\nB" becomes "AB".
CString RemoveCrLf(CString text) {
  text.Remove('\r');
  text.Replace("\n", "");
  return text;
}

}  // namespace

BOOL YModelView::OnPreparePrinting(CPrintInfo* pInfo) {
  // DoPreparePrinting reads this flag to decide whether to show the print dialog, so it has to be
  // set before that call.
  pInfo->m_bDirect = m_nPrintFlag != 0;
  return DoPreparePrinting(pInfo);
}

// The tiles can be laid out only here, because their number depends on the paper size, which needs
// the device context.
void YModelView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) { StartPrinting(pInfo, pDC); }

void YModelView::OnPrint(CDC* pDC, CPrintInfo* pInfo) { PrintPages(pDC, pInfo); }

void YModelView::OnEndPrinting(CDC*, CPrintInfo*) { m_printPages.clear(); }

// The preview of its own raises the preview mode flag while it exists.
void YModelView::OnFilePrintPreview() {
  // Once DoPrintPreview succeeds the framework owns the state. On failure it is still this
  // method's to delete, and the mode flag is lowered because the preview's OnCreate may already
  // have raised it.
  auto* state = new CPrintPreviewState;
  if (!DoPrintPreview(AFX_IDD_PREVIEW_TOOLBAR, this, RUNTIME_CLASS(CCustomPreview), state)) {
    SetPreviewMode(0);
    AfxMessageBox(kPreviewFailed, MB_OK);
    delete state;
  }
}

void YModelView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView) {
  SetPreviewMode(0);
  YEditorView::OnEndPrintPreview(pDC, pInfo, point, pView);
}

// Runs at the start of printing and again from the preview whenever the scale changes, so it
// rebuilds the page table from empty and sets the page range anew.
void YModelView::StartPrinting(CPrintInfo* pInfo, CDC* pDC) {
  const int scale = SaneScale(GetPrintScaling());
  const CRect region = GetModelledRegion();
  const long ws = static_cast<long>(region.Width() / 100.0 * scale) + 1;
  const long hs = static_cast<long>(region.Height() / 100.0 * scale) + 1;
  const CSize paper = PaperSize(pDC);
  // The lower bound of 1 keeps the divisions below valid on paper smaller than its margins: a
  // height of 150 would otherwise give 150 - 180 = -30.
  const long uw = std::max<long>(1, paper.cx - 2 * kSide);
  const long uh = std::max<long>(1, paper.cy - kTop - kBottom);
  // Rounds up to whole pages. A region 5000 wide at 100 percent gives ws = 5001, and paper 2100
  // wide gives uw = 2060, so (5001 + 2059) / 2060 is 3 columns.
  const long cols = std::max<long>(1, (ws + uw - 1) / uw);
  const long rows = std::max<long>(1, (hs + uh - 1) / uh);
  m_printPages.clear();
  short page = 0;
  // Pages run left to right, then down. Tile origins are kept in model units: with uw = 2060 at 50
  // percent, the second column starts at 2060 * 100 / 50 = 4120.
  for (long i = 0; i < rows; ++i)
    for (long j = 0; j < cols; ++j)
      m_printPages.push_back({++page, std::trunc(double(uw) * j * 100 / scale), std::trunc(double(uh) * i * 100 / scale)});
  pInfo->SetMinPage(1);
  pInfo->SetMaxPage(static_cast<UINT>(rows * cols));
}

// Yields an empty title without a model, a language or a name, and also on a database error, so a
// missing name does not stop the printout.
CString YModelView::PrintTitle() {
  CString title;
  B_Model* model = m_pModelDoc != nullptr ? m_pModelDoc->GetModel() : nullptr;
  if (model == nullptr) return title;
  B_Language language;
  if (m_pDocContext == nullptr || m_pDocContext->GetLanguage(language) != 0) return title;
  try {
    std::list<B_AttrDef> names;
    model->GetAttrDefs(names, {1}, {language}, 0);
    if (!names.empty()) title = names.front().ValueAsString().c_str();
  } catch (const ex_Db&) {
    // printed without a name
  }
  return RemoveCrLf(title);
}

void YModelView::PrintPages(CDC* pDC, CPrintInfo* pInfo) {
  const int saved = pDC->SaveDC();
  const int mode = pDC->SetMapMode(MM_LOMETRIC);
  const CSize paper = PaperSize(pDC);
  pDC->SetMapMode(mode);
  OnPrepareDC(pDC, pInfo);  // the mapping mode's change reset the zoomed extents
  CString title = PrintTitle();
  // Drawn before the clip below is set, since that clip leaves out the margins where these texts
  // stand.
  PrintPageHeaderAndFooter(pDC, pInfo, title, static_cast<short>(paper.cx), static_cast<short>(paper.cy));
  const int scale = SaneScale(GetPrintScaling());
  for (const PrintPage& p : m_printPages) {
    if (static_cast<UINT>(p.page) != pInfo->m_nCurPage) continue;
    // The paper margins turned into model units: at 50 percent the side margin of 20 becomes 40
    // and the top margin of 100 becomes 200. Moving the origin back by them puts the tile's corner
    // just inside the margins.
    const int left = 2000 / scale, top = 10000 / scale, bottom = 8000 / scale;
    CRect area = pInfo->m_rectDraw;
    area.NormalizeRect();
    area.DeflateRect(left, top, left, bottom);
    pDC->IntersectClipRect(&area);
    pDC->SetWindowOrg(static_cast<int>(p.left) - left, static_cast<int>(p.top) - top);
    // The base class is named explicitly because the view's own OnPrint would lead straight back
    // into this method.
    CView::OnPrint(pDC, pInfo);
    break;
  }
  pDC->RestoreDC(saved);
}

void YModelView::PrintPageHeaderAndFooter(CDC* pDC, CPrintInfo* pInfo, CString& title, short paperWidth,
                                          short paperHeight) {
  const int saved = pDC->SaveDC();
  const int scale = SaneScale(GetPrintScaling());
  pDC->SetWindowOrg(0, 0);
  const CSize ext = pDC->GetWindowExt();
  // Cancels the print scale for the header and footer: at 50 percent the window extents are
  // halved, which doubles the size of a unit, so the text and rules keep their paper size at any
  // scale.
  pDC->SetWindowExt(MulDiv(ext.cx, scale, 100), MulDiv(ext.cy, scale, 100));
  const int size = static_cast<int>(YRegistry::GetProfileInt(kProfile, "International", "CommonFontSize", 10));
  const int charset = static_cast<int>(YRegistry::GetProfileInt(kProfile, "International", "CharSet", 0));
  const CString face = YRegistry::GetProfileString(kProfile, "International", "CommonFontName", "Arial");
  CFont font;
  font.CreateFont(size * 6, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, static_cast<BYTE>(charset), OUT_DEFAULT_PRECIS,
                  CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH, face);
  CFont* old = pDC->SelectObject(&font);
  pDC->SetTextAlign(TA_LEFT | TA_TOP);
  pDC->TextOut(kSide, 10, title);
  pDC->MoveTo(kSide, kTop - 1);
  pDC->LineTo(paperWidth - kSide, kTop - 1);
  pDC->MoveTo(kSide, paperHeight - kBottom);
  pDC->LineTo(paperWidth - kSide, paperHeight - kBottom);
  CString format;
  // The loaded text is used as a format string with one integer argument, so a translation must
  // keep exactly one %d.
  if (!format.LoadString(kFooterFormat)) format = "Seite %d";
  CString footer;
  footer.Format(format, static_cast<int>(pInfo->m_nCurPage));
  TEXTMETRIC tm{};
  pDC->GetTextMetrics(&tm);
  pDC->TextOut(kSide, paperHeight - tm.tmHeight + 1, footer);
  // The font must be out of the device context before it is deleted, as GDI does not delete a
  // selected one properly.
  pDC->SelectObject(old);
  font.DeleteObject();
  pDC->RestoreDC(saved);
}
