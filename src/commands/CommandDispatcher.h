#pragma once
// The one road by which a command id is run. The executor installs itself
// here; the core, the global hot keys and direct callers go through it.
namespace kq {

class ICommandDispatcher {
 public:
  virtual ~ICommandDispatcher() = default;
  virtual void Execute(int id) = 0;
};

// Not owned; nullptr removes it.
void SetCommandDispatcher(ICommandDispatcher* dispatcher);
ICommandDispatcher* CommandDispatcher();

// Runs the id at once through the installed dispatcher; nothing when none.
void ExecuteCommand(int id);

}  // namespace kq
