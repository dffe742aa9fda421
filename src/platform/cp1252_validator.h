#pragma once
// For a text field whose text is kept as Windows-1252: a character that has no
// place there is not taken at all, rather than turned into "?" later.
#include <QValidator>

namespace velko {

class Cp1252Validator : public QValidator {
    Q_OBJECT
  public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

}  // namespace velko
