/*
 * Sorts the atoms of a document into bands in one pass at construction. All paragraphs, table
 * cells included, are first strung into one list in document order, so a separator in one
 * paragraph can open a band that ends in a later one. Of and Hidden then only look up the stored
 * result, which does not follow later edits of the document.
 */
#include "LayoutSections.h"

namespace layout {

Sections::Sections(const Doc& doc) {
  struct Ref {
    Info* info;
    size_t atom;
    char32_t ch;
    bool isChar;
  };
  std::vector<Ref> flat;
  const auto& blocks = doc.Blocks();
  auto add = [&](size_t b, int r, int c, const Para& p) {
    // Pointers to this entry stay valid while more are added, because a std::map does not move its
    // nodes.
    Info& info = m_paras[{b, r, c}];
    info.section.assign(p.atoms.size(), kBody);
    info.hidden.assign(p.atoms.size(), 0);
    for (size_t i = 0; i < p.atoms.size(); ++i)
      flat.push_back({&info, i, p.atoms[i].ch, p.atoms[i].kind == Atom::Char});
  };
  for (size_t b = 0; b < blocks.size(); ++b) {
    if (!blocks[b].table) {
      add(b, -1, -1, blocks[b].para);
      continue;
    }
    for (size_t r = 0; r < blocks[b].rows.size(); ++r)
      for (size_t c = 0; c < blocks[b].rows[r].cells.size(); ++c) add(b, int(r), int(c), blocks[b].rows[r].cells[c].para);
  }
  auto isSep = [&](size_t k) { return flat[k].isChar && (flat[k].ch == kHeaderSeparator || flat[k].ch == kFooterSeparator); };
  int state = kBody;
  for (size_t k = 0; k < flat.size(); ++k) {
    Ref& f = flat[k];
    if (isSep(k)) {
      int band = f.ch == kHeaderSeparator ? kHeader : kFooter;
      // The same separator opens and closes: with the state at kHeader a second kHeaderSeparator
      // returns to the body, while a kFooterSeparator switches straight to the footer.
      bool closing = state == band;
      f.info->hidden[f.atom] = 1;
      f.info->section[f.atom] = uint8_t(band);
      // The space written inside the pair beside the separator.
      if (!closing && k + 1 < flat.size() && flat[k + 1].isChar && flat[k + 1].ch == ' ')
        flat[k + 1].info->hidden[flat[k + 1].atom] = 1;
      if (closing && k > 0 && flat[k - 1].isChar && flat[k - 1].ch == ' ') flat[k - 1].info->hidden[flat[k - 1].atom] = 1;
      state = closing ? kBody : band;
      continue;
    }
    f.info->section[f.atom] = uint8_t(state);
  }
}

const Sections::Info* Sections::Find(const Where& w) const {
  auto it = m_paras.find({w.block, w.row, w.col});
  return it == m_paras.end() || w.atom >= it->second.section.size() ? nullptr : &it->second;
}

int Sections::Of(const Where& w) const {
  const Info* i = Find(w);
  return i ? int(i->section[w.atom]) : int(kBody);
}

bool Sections::Hidden(const Where& w) const {
  const Info* i = Find(w);
  return i && i->hidden[w.atom];
}

}  // namespace layout
