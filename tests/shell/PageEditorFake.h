// A page format editor for tests, apart from the dialogs' header (both name
// the page scopes).
#pragma once

#include <functional>

namespace tavelmir {

struct TPageParams;

namespace test {
// Installs an editor that calls `apply` for each application; null removes it.
void InstallPageEditorFake(std::function<void(const TPageParams&)> apply);
}  // namespace test

}  // namespace tavelmir
