#pragma once
// What the promotion popup's pages share: their buttons' one-picture looks and the row behind a tag.
#include <string>

#include "engine/ui_button.h"

namespace pm_pages {

inline void show(stage::ui::Button* b, const std::string& picture) {
  b->loadTextures(picture, picture, picture, stage::ui::Widget::TextureResType::PLIST);
}

// The row among rows whose saved tag (tagOf(row)) is tag; -1 for none or for tag -1.
template <class TagOf>
int rowOfTag(int tag, int rows, TagOf tagOf) {
  if (tag == -1) return -1;
  for (int i = 0; i < rows; ++i)
    if (tagOf(i) == tag) return i;
  return -1;
}

}  // namespace pm_pages
