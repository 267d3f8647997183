// The small pictures of the explorer's item kinds (workspace, server,
// database, group, model, object, list), drawn once into an image list.
#pragma once

#include <commctrl.h>

class YKindImages {
 public:
  YKindImages();
  ~YKindImages();
  YKindImages(const YKindImages&) = delete;
  YKindImages& operator=(const YKindImages&) = delete;
  HIMAGELIST List() const { return m_list; }
  static int IndexOf(long kind);

 private:
  HIMAGELIST m_list = nullptr;
};
