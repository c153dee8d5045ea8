/*
 * Queues calls for the main thread until a post function is set, and shows messages through a hook
 * or on stderr. One mutex guards the queue and both hooks; it is released before a hook or a
 * queued call runs, so these may post again or replace a hook without deadlock.
 */
#include "ruvo/common/Posting.h"

#include <cstdio>
#include <deque>
#include <mutex>

#include "ruvo/common/Unicode.h"

namespace ruvo {

namespace {
std::mutex g_mutex;
PostFunction g_post;
std::deque<PostedCall> g_queue;
MessageBoxHook g_messageHook;
}  // namespace

void SetPostFunction(PostFunction post)
{
    std::lock_guard lock(g_mutex);
    g_post = std::move(post);
}

void PostToMainThread(PostedCall call)
{
    PostFunction post;
    {
        std::lock_guard lock(g_mutex);
        if (!g_post) {
            g_queue.push_back(std::move(call));
            return;
        }
        post = g_post;
    }
    post(std::move(call));
}

int DrainPostedCalls()
{
    std::deque<PostedCall> calls;
    {
        std::lock_guard lock(g_mutex);
        // Calls posted while this batch runs go to the emptied queue and wait for the next drain.
        calls.swap(g_queue);
    }
    for (auto& c : calls) c();
    return static_cast<int>(calls.size());
}

void SetMessageBoxHook(MessageBoxHook hook)
{
    std::lock_guard lock(g_mutex);
    g_messageHook = std::move(hook);
}

MessageResult ShowMessage(const WideString& text, const WideString& caption, MessageKind kind)
{
    MessageBoxHook hook;
    {
        std::lock_guard lock(g_mutex);
        hook = g_messageHook;
    }
    if (hook) return hook(text, caption, kind);
    std::fprintf(stderr, "%s: %s\n", WideToUtf8(caption).c_str(), WideToUtf8(text).c_str());
    // With no hook there is nobody to ask, so a question is answered No.
    return kind == MessageKind::Question ? MessageResult::No : MessageResult::Ok;
}

}  // namespace ruvo
