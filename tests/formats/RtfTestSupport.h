#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "formats/rtf/RtfReader.h"
#include "foundation/fonts-styles/FontManager.h"
#include "platform/fake/FakeFixedFont.h"
#include "foundation/text/CharacterTables.h"

namespace tavelmir::test {

// Reads RTF into a fresh document with a fake font system.
class RtfReadFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    InitFormatDefaults();
    if (!CharacterTablesInitialized()) InitializeCharacterTables(1033);
    services.Fonts = &fonts;
  }

  TDocument& Read(std::string_view rtf) {
    doc = std::make_unique<TDocument>();
    result = TRtfReadResult{};
    ReadRtfText(*doc, rtf, services, result);
    return *doc;
  }

  std::string Text(int32_t paragraph) const {
    const TParagraph& p = doc->Paragraph(paragraph);
    return std::string(reinterpret_cast<const char*>(p.Text.Data), static_cast<size_t>(p.Text.Size));
  }

  std::vector<TRunItem> Items(int32_t paragraph) const {
    std::vector<TRunItem> items;
    TRunWalker walker(doc->Paragraph(paragraph).Runs);
    TRunItem item;
    while (walker.Next(item)) items.push_back(item);
    return items;
  }

  TCharFormat FormatAt(int32_t paragraph, int32_t offset) const {
    TCharFormat format;
    doc->Paragraph(paragraph).GetCharFormatAt(offset, format);
    return format;
  }

  // The main text as UTF-8: every run read in its font's code page, line
  // ends and tabs as blanks.
  std::string MainTextUtf8() const;

  fake::TFakeFontSystem fontSystem;
  TFontManager fonts{fontSystem, fcAnsi};
  TRtfReadServices services;
  std::unique_ptr<TDocument> doc;
  TRtfReadResult result;
};

}  // namespace tavelmir::test
