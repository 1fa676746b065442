// fuzz-libs: zemra_core
//
// Input: a viewer command template as the settings give it (up to the
// first line feed), then the values a server's document fills it with, a
// line each: title, document type, path, author, creation time, language,
// subtype, host, port and the ten arguments. What must hold: the command
// line made splits back into exactly the arguments made; the values decide
// nothing of how many arguments there are (a title with blanks or quotes
// stays within its one); no argument holds a NUL (the viewer would read it
// cut short); and the content file is added last where the template
// neither names it nor is "internal".
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/services/viewer_launch.h"
#include "core/services/viewer_templates.h"
#include "fuzz_check.h"

namespace {

std::vector<CString*> Fields(ViewerVariables& v) {
  std::vector<CString*> fields = {&v.title,    &v.doctype, &v.path, &v.author, &v.created,
                                  &v.language, &v.subtype, &v.host, &v.port};
  for (CString& arg : v.args) fields.push_back(&arg);
  return fields;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::size_t at = input.find('\n');
  const CString commandTemplate(input.substr(0, at));
  ViewerVariables vars;
  ViewerVariables plain;
  std::vector<CString*> fields = Fields(vars);
  for (CString* field : fields) {
    if (at == std::string::npos) break;
    const std::size_t next = input.find('\n', at + 1);
    *field = CString(input.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1));
    at = next;
  }
  for (CString* field : Fields(plain)) *field = "v";

  for (const bool append : {false, true}) {
    const std::vector<std::string> args = ExpandViewerArguments(commandTemplate, vars, append);
    check(SplitCommandLine(ExpandViewerTemplate(commandTemplate, vars, append)) == args);
    check(ExpandViewerArguments(commandTemplate, plain, append).size() == args.size());
    const bool named = commandTemplate.Find(kInternalViewerCommand) >= 0 || commandTemplate.Find("$arg0") >= 0;
    if (append && !named) check(!args.empty() && args.back() == vars.args[0].c_str());
    for (const std::string& arg : args) check(arg.find('\0') == std::string::npos);
  }
  return 0;
}
