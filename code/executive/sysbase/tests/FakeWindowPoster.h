// FakeWindowPoster: a window poster for tests that keeps the queue of posted messages.
#pragma once

#include <Sysbase/project/ZelWindowPoster.h>

#include <algorithm>
#include <mutex>
#include <vector>

class FakeWindowPoster final : public IZelWindowPoster
{
public:
    struct Message
    {
        HWND hWnd;
        UINT nMessage;
        WPARAM wParam;
        LPARAM lParam;
    };

    BOOL Post(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Queue.push_back({hWnd, nMessage, wParam, lParam});
        ++m_nPosted;
        return TRUE;
    }
    // Replaces waiting messages of the same window and number, whatever their parameters; the new
    // one goes to the end of the queue.
    BOOL PostSingle(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam) override
    {
        {
            // The inner block releases the mutex before Post locks it again; std::mutex must not
            // be locked twice by one thread.
            std::lock_guard<std::mutex> lock(m_Mutex);
            std::erase_if(m_Queue, [&](const Message& m) { return m.hWnd == hWnd && m.nMessage == nMessage; });
        }
        return Post(hWnd, nMessage, wParam, lParam);
    }

    // The window takes its queue.
    std::vector<Message> Drain()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Empties the queue in the same step, so a message is handed out once.
        return std::exchange(m_Queue, {});
    }
    int Pending()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return static_cast<int>(m_Queue.size());
    }
    int Posted()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_nPosted;
    }

private:
    std::mutex m_Mutex;
    std::vector<Message> m_Queue;
    // Counts each post and never goes down: two equal PostSingle calls leave Pending at 1 and
    // Posted at 2.
    int m_nPosted = 0;
};
