#pragma once

#include <QString>

// Turns the speech recogniser's result texts into plain text.
namespace ISRDataHelper {

// Every "w" of every "cw" of every "ws", in order; empty without "ws" or for bad JSON.
[[nodiscard]] QString stringFromJson(const QString& params);
// The same walk, each word followed by " 置信度:" and its "sc", then a line break.
[[nodiscard]] QString stringFromABNFJson(const QString& params);
// Lines "… id=… name=… confidence=… grammar=… input=…": the input and its confidence;
// empty as soon as an id is "nomatch".
[[nodiscard]] QString stringFromAsr(const QString& params);

}  // namespace ISRDataHelper
