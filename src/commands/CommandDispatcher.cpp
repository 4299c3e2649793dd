/*
 * Keeps one process-wide dispatcher pointer, null until one is installed, and forwards ids to it
 * while it is set.
 */
#include "commands/CommandDispatcher.h"

namespace kq {
namespace {
ICommandDispatcher* g_dispatcher = nullptr;
}

void SetCommandDispatcher(ICommandDispatcher* dispatcher) { g_dispatcher = dispatcher; }
ICommandDispatcher* CommandDispatcher() { return g_dispatcher; }

void ExecuteCommand(int id) {
  if (g_dispatcher) g_dispatcher->Execute(id);
}

}  // namespace kq
