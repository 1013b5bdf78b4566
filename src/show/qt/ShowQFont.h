// The show's font record as a Qt font, for the caption and for the options dialog's font
// button alike: the face name decoded by the record's character set, the point size when
// the record has one, and the styles. Colour and character set stay in the record.
#pragma once

#include <QFont>
#include <QString>
#include <string_view>

#include "CaptionCharset.h"
#include "UnitScreenSaverFile.h"

inline QFont ShowQFont(const TShowFont& Font) {
  // The name ends at its first zero byte, as the system reads it.
  QFont Result(QString::fromStdString(CharsetToUtf8(std::string_view(Font.Name.c_str()), Font.Charset)));
  if (Font.Size > 0) Result.setPointSize(Font.Size);
  Result.setBold(Font.Bold);
  Result.setItalic(Font.Italic);
  Result.setUnderline(Font.Underline);
  Result.setStrikeOut(Font.StrikeOut);
  return Result;
}
