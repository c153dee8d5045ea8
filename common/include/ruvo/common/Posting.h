// Hands work from worker and audio threads to the user-interface thread, and
// the hooks through which core code reaches a dialog. Both are set at start-up
// by the window layer; without it calls queue up for DrainPostedCalls() and
// dialogs show no window.
#pragma once

#include <functional>

#include "ruvo/common/WideString.h"

namespace ruvo {

using PostedCall = std::function<void()>;
using PostFunction = std::function<void(PostedCall)>;

// Replaces the posting function (an empty one restores the queue).
void SetPostFunction(PostFunction post);
// Queues a call for the owner's thread; safe from any thread.
void PostToMainThread(PostedCall call);
// Runs the calls queued while no posting function was set; returns how many.
int DrainPostedCalls();

enum class MessageKind { Information, Warning, Error, Question };
enum class MessageResult { Ok, Cancel, Yes, No };

using MessageBoxHook =
    std::function<MessageResult(const WideString& text, const WideString& caption, MessageKind kind)>;

// The window layer sets a hook that shows a message box. Without one the text
// goes to standard error as one line and the result is Ok (No for questions).
void SetMessageBoxHook(MessageBoxHook hook);
MessageResult ShowMessage(const WideString& text, const WideString& caption, MessageKind kind);

}  // namespace ruvo
