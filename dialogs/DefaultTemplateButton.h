#pragma once

#include <QPushButton>

namespace tavelmir {

class TDefaultTemplate;

// "&Default..." of the font, paragraph and page dialogs: enabled while
// there is a template of new documents to change.
class TDefaultTemplateButton final : public QPushButton {
 public:
  explicit TDefaultTemplateButton(QWidget* parent) : QPushButton(tr("&Default..."), parent) { setEnabled(false); }
  void SetTarget(TDefaultTemplate* target) {
    target_ = target;
    setEnabled(target != nullptr);
  }
  TDefaultTemplate* Target() const { return target_; }

 private:
  TDefaultTemplate* target_ = nullptr;
};

}  // namespace tavelmir
