// Every field-code parser over hostile codes: each must stay inside the
// code, and what the builders write must parse back to what they were given.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "document/model/fields/FieldCodes.h"

using namespace tavelmir;

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Copied so that reading one byte past the code is caught.
  const std::string code(reinterpret_cast<const char*>(data), size);

  for (const std::string& token : TokenizeFieldCode(code)) Check(!token.empty() && token.size() <= size);

  std::string target, tip;
  ParseHyperlinkFieldCode(code, target, tip);
  if (target.find('"') == std::string::npos && tip.find('"') == std::string::npos && !target.empty() &&
      target[0] != '#' && target.find(' ') == std::string::npos && target.find('\\') == std::string::npos &&
      target.find('@') == std::string::npos) {
    std::string again, againTip;
    ParseHyperlinkFieldCode(BuildHyperlinkFieldCode(target, tip), again, againTip);
    Check(again == target && againTip == tip);
  }

  TTocOptions toc;
  ParseTocFieldCode(code, toc);
  Check(toc.Levels >= 1 && toc.Levels <= 9);
  TTocOptions back;
  ParseTocFieldCode(BuildTocFieldCode(toc), back);
  Check(back.Levels == toc.Levels);

  (void)ParseDateFormatSwitch(code);
  std::string font;
  (void)ParseSymbolFieldCode(code, font);
  std::string style;
  (void)ParseStyleRefFieldCode(code, style);
  bool link = false, relative = false;
  std::string bookmark;
  ParsePageRefFieldCode(code, link, relative, bookmark);
  (void)FormatFieldNumberResult(code, size > 0 ? data[0] - 100 : 0, size > 1 ? data[1] : 0);
  return 0;
}
