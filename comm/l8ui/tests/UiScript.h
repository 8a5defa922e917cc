// The modal runner of these tests: message boxes are recorded and answered in turn, and each
// modal dialog runs the next scripted step, which drives the dialog and answers its result.
#pragma once

#include <ui/controls/CDialog.h>
#include <ui/windows/CWinApp.h>

#include <QDir>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace commzeluitest
{

class UiScript
{
public:
    using Step = std::function<int(CDialog&)>;
    UiScript()
    {
        m_previous = ZelSetModalRunner({[this](QWidget* w) { return RunDialog(w); },
                                        [this](const CString& text, const CString& caption, UINT type)
                                        {
                                            boxes.push_back(text.GetString());
                                            captions.push_back(caption.GetString());
                                            types.push_back(type);
                                            if (m_answers.empty())
                                                return IDOK;
                                            const int answer = m_answers.front();
                                            m_answers.pop_front();
                                            return answer;
                                        }});
    }
    ~UiScript() { ZelSetModalRunner(m_previous); }
    UiScript(const UiScript&) = delete;
    UiScript& operator=(const UiScript&) = delete;
    void Then(Step step) { m_steps.push_back(std::move(step)); }
    void Answer(int answer) { m_answers.push_back(answer); }
    bool AllStepsRan() const { return m_steps.empty(); }
    std::vector<std::string> boxes;
    std::vector<std::string> captions;
    std::vector<UINT> types;
    std::vector<UINT> templates;

private:
    int RunDialog(QWidget* w)
    {
        auto* dialog = dynamic_cast<CDialog*>(CWnd::FromWidget(w));
        if (dialog != nullptr)
            templates.push_back(dialog->GetTemplateId());
        if (m_steps.empty() || dialog == nullptr)
        {
            ADD_FAILURE() << "unscripted dialog " << (dialog != nullptr ? dialog->GetTemplateId() : 0);
            return IDCANCEL;
        }
        Step step = std::move(m_steps.front());
        m_steps.pop_front();
        return step(*dialog);
    }
    ZelModalRunner m_previous;
    std::deque<Step> m_steps;
    std::deque<int> m_answers;
};

// Saves a window's picture under the build tree, for a look at it.
inline void Shot(QWidget* w, const char* name)
{
    QDir().mkpath(ZEL_COMMZELUI_SHOTS);
    w->grab().save(QString(ZEL_COMMZELUI_SHOTS) + "/" + name + ".png");
}

} // namespace commzeluitest
