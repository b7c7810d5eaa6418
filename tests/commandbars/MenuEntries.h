#pragma once

#include <string>
#include <utility>
#include <vector>

#include "foundation/ResourceMenus.h"

namespace tavelmir::test {

// A menu entry with a caption, a command and children.
inline TMenuItem MenuEntry(const std::string& caption, int32_t command, std::vector<TMenuItem> children = {}) {
  TMenuItem item;
  item.Caption = caption;
  item.Command = command;
  item.Items = std::move(children);
  return item;
}

}  // namespace tavelmir::test
