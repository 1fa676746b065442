#include "app/interpreter/support/command_description.h"

#include "app/commands/navigation_commands.h"
#include "app/commands/session_commands.h"
#include "app/interpreter/deferred_commands.h"
#include "core/objects/kx_object.h"
#include "core/records/object_id.h"

std::string Describe(const Command* c) {
  if (!c) return "(cancelled)";
  if (dynamic_cast<const StopCommand*>(c)) return "stop";
  if (dynamic_cast<const ReloadCommand*>(c)) return "reload";
  switch (c->GetType()) {
    case kCommandGoto: {
      const auto* g = static_cast<const GotoCommand*>(c);
      if (g->kind == GotoCommand::kName) return "goto '" + g->name.str() + "'";
      if (g->kind == GotoCommand::kObject)
        return "goto object " + (g->target ? ObjectId(g->target->getObjectId()).Format().str() : "null");
      return "goto kind " + std::to_string(g->kind);
    }
    case kCommandBack: return "back";
    case kCommandForward: return "forward";
    case kCommandNext: return "next";
    case kCommandPrev: return "prev";
    case kCommandRoot: return "root";
    case kCommandKorvexRoot: return "korvexroot";
    case kCommandHome: return "home";
    case kCommandUp: return "up";
    case kCommandParents: return "parents";
    case kCommandHistory: return "history " + std::to_string(static_cast<const HistoryCommand*>(c)->limit);
    case kCommandSearch: {
      const auto* s = static_cast<const SearchCommand*>(c);
      return "search mode " + std::to_string(s->mode) + " '" + s->expression.str() + "'";
    }
    case kCommandQuit: return "quit";
    case kCommandLanguage: {
      const auto* l = static_cast<const LanguageCommand*>(c);
      return l->mode == 0 ? std::string("language dialog") : "language '" + l->code.str() + "'";
    }
    default: return "type " + std::to_string(c->GetType());
  }
}
