#pragma once

#include <QLineEdit>
#include <functional>
#include <string>

#include "foundation/services/DialogExchange.h"

class QToolButton;

namespace tavelmir {

// An edit for an integer with implied decimals and a unit suffix. It knows
// an undefined state (Empty: a value that a multiple selection mixes) and
// checks a range.
class TValidationEdit : public QLineEdit {
 public:
  explicit TValidationEdit(QWidget* parent = nullptr);

  std::function<void(TValidationEdit*)> OnValueChanged;
  // A dialog's own parser: true with the value when it understood the text.
  std::function<bool(TValidationEdit*, const std::string& text, int32_t& value)> OnParseText;
  // While false, text changes made by the program are not parsed.
  bool NotifyChange = true;

  int32_t Value() const { return value_; }
  bool Empty() const { return empty_; }
  const TValidatedNumber& Number() const { return number_; }
  void SetMin(int32_t min) { number_.Min = min; }
  void SetMax(int32_t max) { number_.Max = max; }
  void SetCheckRange(bool check) { number_.CheckRange = check; }
  void SetNrOfDigitsAfterSeparator(int32_t digits);
  void SetTailString(const std::string& tail);

  void SetValue(int32_t value);
  void SetEmpty(bool empty);
  std::string GetCleanText() const;
  bool IsTextValid() const;
  std::string FormatValue(int32_t value) const { return number_.FormatValue(value); }
  void Redisplay();
  void UpdateValueFromText();
  // Brings the edit into view (its tab pages), focuses it and warns.
  void ShowValueError();

 private:
  void TextChanged();
  bool ParseText(int32_t& value) const;

  TValidatedNumber number_;
  int32_t value_ = 0;
  bool empty_ = false;
};

// A validated edit with an up-down button and keyboard stepping: Page Up
// and Page Down by a whole unit, the arrows by Increment.
class TUpDownEdit : public TValidationEdit {
 public:
  explicit TUpDownEdit(QWidget* parent = nullptr);

  int32_t Increment = 10;
  std::function<void(TUpDownEdit*)> OnStep;
  QWidget* UpDown() const { return upDown_; }

  void Step(int32_t delta);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  static constexpr int kUpDownWidth = 16;
  void PlaceUpDown();

  QWidget* upDown_;
};

}  // namespace tavelmir
