/*
 * Rejects any edit that leaves text with no Windows-1252 form.
 */
#include "platform/cp1252_validator.h"

#include "platform/cp1252.h"

namespace velko {

QValidator::State Cp1252Validator::validate(QString& input, int&) const {
    return cp1252_can_write(input.toStdString()) ? Acceptable : Invalid;
}

}  // namespace velko
