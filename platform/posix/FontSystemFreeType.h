#pragma once

#include <memory>
#include <string>

#include "platform/Fonts.h"

namespace tavelmir::posix {

// Fonts through fontconfig (what is installed, which file serves a face) and
// FreeType (design-unit metrics, advances and kerning, never hinted). Our own
// alias rules are loaded on top of the system's configuration.
class TFreeTypeFontSystem final : public IFontSystem {
 public:
  // configFile: a fontconfig file read instead of the system's (tests name
  // one font folder at a time with it); empty for the system's.
  explicit TFreeTypeFontSystem(const std::string& configFile = std::string());
  ~TFreeTypeFontSystem() override;
  TFreeTypeFontSystem(const TFreeTypeFontSystem&) = delete;
  TFreeTypeFontSystem& operator=(const TFreeTypeFontSystem&) = delete;

  std::vector<TFontFaceInfo> EnumerateFaces() override;
  std::unique_ptr<IPlatformFont> CreateFont(const TFontRequest& request) override;

  // The family that fontconfig gives for a face name after every rule.
  std::string ResolveFamily(const std::string& face);

 private:
  struct TState;
  std::unique_ptr<TState> state_;
};

}  // namespace tavelmir::posix
