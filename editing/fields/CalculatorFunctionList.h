#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The calculator's function list as the pop-up shows it, and the insertion
// of a chosen function into a document.

namespace tavelmir {

class TDocument;

class TCalculatorFunctionList {
 public:
  struct TItem {
    std::string Name;
    std::string Description;
    int32_t Index;  // the function's table index, 1..97
  };

  // The 97 functions sorted by name, case ignored, in the user's collation;
  // the row of `selectedFunc` is selected, the first row for 0.
  explicit TCalculatorFunctionList(int32_t selectedFunc);

  const std::vector<TItem>& Items() const { return items_; }
  int32_t SelectedRow() const { return selected_; }
  void SelectRow(int32_t row);
  int32_t SelectedFunction() const { return items_[static_cast<size_t>(selected_)].Index; }
  int32_t RowOfFunction(int32_t index) const;

  // A typed character above the blank: the search text grows by it and the
  // first name starting with it (the selected one tried first) is selected;
  // with no match the search restarts from the character alone.
  void TypeCharacter(char c);
  const std::string& SearchText() const { return search_; }

 private:
  int32_t FindFrom(const std::string& prefix) const;

  std::vector<TItem> items_;
  int32_t selected_ = 0;
  std::string search_;
};

// A pop-up's top-left corner kept on a screen area: moved left (then to its
// left edge) when it would pass the right edge, up to bottom - height when it
// would pass the bottom, never above or left of the area.
struct TPopupPlacement {
  int32_t X, Y;
};
TPopupPlacement KeepPopupOnScreen(int32_t x, int32_t y, int32_t width, int32_t height, int32_t screenLeft,
                                  int32_t screenTop, int32_t screenWidth, int32_t screenHeight);

// Writes the function's name and "(" at the selection start (the caret
// without one) and ")" after the selection, or after the "(" with the caret
// between them: one undoable step, caption "insert function". A selection
// ending after a paragraph mark is wrapped without the mark.
void InsertCalculatorFunction(TDocument& document, int32_t functionIndex);

}  // namespace tavelmir
