#pragma once

#include <string>
#include <string_view>

namespace quarn {

// A text from the data (a name, a label, a file name) as the character data
// of SVG, HTML or the HTML a chart reads its texts as, so that it shows as
// written and is never taken as markup: "&", "<", ">", '"' and "'" become
// references, and the characters that XML 1.0 cannot hold even as references
// (a C0 control other than tab, line feed and carriage return; the
// noncharacters U+FFFE and U+FFFF) become the replacement character U+FFFD,
// which shows where they stood.
std::string MarkupEscaped(std::string_view text);

// A text from the data as a chart draws it as plain text (a point's label):
// as written, but for the characters XML 1.0 cannot hold, which become
// U+FFFD as above, so that the chart's SVG file stays well formed.
std::string PlainTextShown(std::string_view text);

}  // namespace quarn
