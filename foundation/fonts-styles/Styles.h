#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/fonts-styles/BuiltInStyleNames.h"
#include "foundation/fonts-styles/FormatRecords.h"

namespace tavelmir {

class TDocument;
class TStyleList;
class TTabManager;

// Standard names of the built-in styles by built-in number; the display
// names are the same English texts.
const char* BuiltInStyleName(int number);
const char* BuiltInStyleDisplayName(int number);

// A named pair of formats in which only some fields are defined; the others
// come from the base style.
class TStyle {
 public:
  explicit TStyle(TStyleList* owner);
  // Owned by `owner`, filled by Assign from `source`.
  static std::unique_ptr<TStyle> CreateCopy(TStyleList* owner, const TStyle& source);

  TStyleList* Owner;
  int32_t FileStyleNumber = -1;  // the reading file's number for the style, while reading
  bool IsBuiltIn = false;
  int32_t BuiltInNumber = -1;
  std::string Name;         // as stored in files; the standard name for a built-in style
  std::string DisplayName;  // as shown to the user
  int32_t BasedOn = -1;
  int32_t NextStyle = -1;
  int32_t HotKey = 0;
  TCharFormat CharFormat;
  TParFormat ParFormat;  // psStyle holds the style's own index; psTabTable indexes the list's tab manager
  int32_t OldIndex = -1;
  int32_t NewIndex = -1;
  int32_t CharStyleNumber = -1;

  // Copies names, identity, references, hot key and both formats; not the
  // owner nor the working fields.
  void Assign(const TStyle& source);
};

// Built-in numbers 1..46 except 28 and 45: the RTF writer writes these names in lower case.
bool IsLowercaseStandardName(const TStyle& style);
bool IsHeadingStyle(const TStyle& style);

struct TImportStylesInfo {
  explicit TImportStylesInfo(const TStyleList* source) : Source(source) {}
  bool ReplaceExisting = false;
  const TStyleList* Source;
  std::vector<int32_t> Chosen;
  std::vector<int32_t> Added;     // destination indexes appended
  std::vector<int32_t> Replaced;  // destination indexes overwritten
  bool ReplaceChosenOnly = false;
};

// A document's style sheet; a style's index in it is its number everywhere.
// Index 0 is the root style ("Normal") and is never deleted.
class TStyleList {
 public:
  TStyleList(TDocument* document, TTabManager* tabManager) : Document(document), TabManager(tabManager) {}
  TStyleList(const TStyleList&) = delete;
  TStyleList& operator=(const TStyleList&) = delete;

  TDocument* Document;
  TTabManager* TabManager;  // shared with the document

  int32_t Count() const { return static_cast<int32_t>(styles_.size()); }
  bool IsValidIndex(int32_t index) const { return index >= 0 && index < Count(); }
  // Raise EError for an index outside the list.
  TStyle& Item(int32_t index);
  const TStyle& Item(int32_t index) const;
  TStyle& operator[](int32_t index) { return Item(index); }
  const TStyle& operator[](int32_t index) const { return Item(index); }

  // Stores the new index in the style's psStyle field and appends it; returns the index.
  int32_t Add(std::unique_ptr<TStyle> style);
  void Assign(const TStyleList& source);
  // Refuses index 0 and indexes outside the list.
  void Delete(int32_t index);
  // Imports the chosen styles of info.Source, asking before each replacement
  // when `ask`; on any failure the list is left unchanged and the result is false.
  bool ImportStyles(TImportStylesInfo& info, bool ask);

  // Case-insensitive; the last match wins; -1 when none.
  int32_t IndexOfName(const std::string& name) const;
  int32_t IndexOfAltName(const std::string& name) const;  // by DisplayName
  int32_t IndexOfBuiltIn(int32_t number) const;
  int32_t IndexOfHotKey(int32_t key) const;
  bool IsHotKeyUsed(int32_t key) const { return key != 0 && IndexOfHotKey(key) != -1; }

  // Sets a reference after checking it: -1 or an index of this list.
  void SetBasedOn(int32_t index, int32_t basedOn);
  void SetNextStyle(int32_t index, int32_t nextStyle);
  // Refuses (EError) a BasedOn or NextStyle that is neither -1 nor an index of
  // the list, then cuts every based-on loop (a file may declare one) where it
  // closes; returns the number of loops cut. Readers call it once filled.
  int32_t CheckReferences();

  // The based-on chain, nearest base first; stops before a style already in
  // the chain, so a loop ends. Raises EError for a base outside the list.
  void CollectAncestors(int32_t index, std::vector<int32_t>& list) const;
  // Styles based on index, in list order; with `recursive` each one's own
  // derivatives follow it (depth first). Each style appears once.
  void CollectDerivatives(int32_t index, std::vector<int32_t>& list, bool recursive) const;
  // Display names with their style indexes.
  std::vector<std::pair<std::string, int32_t>> FillNames() const;
  int64_t GetMemorySize() const;

 private:
  void CollectDerivativesInto(int32_t index, std::vector<int32_t>& list, bool recursive,
                              std::vector<bool>& seen) const;
  void RenumberStyleFields();

  std::vector<std::unique_ptr<TStyle>> styles_;
};

// Flags of ComputeStyleAttrs.
inline constexpr int kStyleAttrsFromUndefined = 1;  // start from all-undefined, not the defaults
inline constexpr int kStyleAttrsKeepLanguage = 2;

// The effective formats of a style: its based-on chain merged root first.
void ComputeStyleAttrs(const TStyle& style, TCharFormat& charFormat, TParFormat& parFormat, int flags);

// Gives every style of the list its built-in identity by name.
void MatchBuiltInStyleNames(TStyleList& list);

// An edited style list handed to the style-list edit: the new list (or
// none), the old list's indexes of deleted and changed styles, the style to
// apply afterwards (CurrentStyle, -1 none), and whether the style at the
// selection is to be redefined from it afterwards.
struct TFormatStyleListInfo {
  int32_t CurrentStyle = -1;
  std::unique_ptr<TStyleList> NewStyleList;
  bool ListChanged = false;
  std::vector<int32_t> DeletedStyles;
  std::vector<int32_t> ChangedStyles;
  bool UpdateStyle = false;
  bool ReapplyByNumber = false;
};

// Holds the built-in default style list that new documents start from.
class TStyleManager {
 public:
  // defaultFontIndex: the font manager's default sans-serif font, the font of "Normal".
  explicit TStyleManager(int32_t defaultFontIndex);
  ~TStyleManager();
  TStyleManager(const TStyleManager&) = delete;
  TStyleManager& operator=(const TStyleManager&) = delete;

  TTabManager& TabManager() { return *tabManager_; }
  TStyleList& DefaultList() { return *defaultList_; }
  bool SuspendNameMatching = false;
  // Told when a new style was added, so that the frame refills its toolbar lists.
  std::function<void()> OnStyleListsChanged;

  void MatchBuiltInNames(TStyleList& list) const;
  // Gives the list a "Normal" from the default list unless it has one.
  void ImportDefaultStyle(TStyleList& list);
  // Resolves a style name typed into the style box (asks before adding).
  bool FindOrAddStyle(TStyleList& list, const std::string& name, TFormatStyleListInfo& listInfo,
                      const TParFormat& parFormat, const TCharFormat& charFormat);

 private:
  std::unique_ptr<TTabManager> tabManager_;
  std::unique_ptr<TStyleList> defaultList_;
};

}  // namespace tavelmir
