// The generated HTML document the text benchmarks open: sections of about
// a kilobyte of headings, paragraphs with links and character styles, a
// list and a small table, repeated to the size asked for.
#pragma once

#include <string>

namespace bench_support {

// One section of the document.
inline std::string QuaySection(int i) {
  const std::string n = std::to_string(i);
  return "<H2>Quay " + n +
         " of Marrow Bay</H2>\n"
         "<P>The boats of <A HREF=\"korvex://quay.example/berth" +
         n + "\">berth " + n +
         "</A> leave at dawn for <B>Lindholm</B> and <I>Ardmore</I>; the harbour master, Ida Marsh, "
         "writes their names in the book of the quay and the tide tables of the week.</P>\n"
         "<UL><LI>salted herring from the north<LI>rope and tar<LI>nets of small mesh</UL>\n"
         "<TABLE BORDER=1><TR><TD>berth</TD><TD>" +
         n +
         "</TD><TD>Heron</TD></TR>"
         "<TR><TD COLSPAN=2>owner</TD><TD>Tomas Brack</TD></TR></TABLE>\n"
         "<P>When the wind turns west the ferries wait in the lee of the mole until the water rises "
         "over the bar, and the market closes early.</P>\n";
}

// The whole document, of at least `bytes` bytes of sections.
inline std::string QuayDocument(long bytes) {
  std::string html = "<HTML><BODY><H1>The quays of Marrow Bay</H1>\n";
  const std::size_t head = html.size();
  for (int i = 0; static_cast<long>(html.size() - head) < bytes; ++i) html += QuaySection(i);
  html += "</BODY></HTML>\n";
  return html;
}

}  // namespace bench_support
