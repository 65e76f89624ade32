/*
 * Runs the sending as a sequence, so that a delay suspends only this and not the scene's start; a
 * delay of 0 skips the wait.
 */
#include "shell/start_message.h"

#include <stdexcept>

#include "engine/engine.h"
#include "engine/registry.h"

namespace shell {

void StartMessage::start() {
    startSequence(send(), "send");
}

eng::Sequence StartMessage::send() {
    if (delay > 0) co_await eng::wait(delay);
    engine().sendMessage(target.deref(), message, eng::MessageArg::none(), gameObject().path());
}

void StartMessage::validate() const {
    if (!target) throw std::runtime_error("StartMessage needs a target");
    // One component that knows the message is enough.
    for (auto& c : target->components())
        if (c->type().message(message)) return;
    throw std::runtime_error("message " + message + " reaches no component of " + target->path());
}

} // namespace shell
