// The translated forms every window of both programs derives from. A form
// translates itself once it is fully built (a queued call after its
// constructor, or when it is first shown, whichever comes first) and again
// whenever the language changes.
#pragma once

#include <QDialog>
#include <QEvent>
#include <QMetaObject>
#include <QWidget>

#include "ruvo/platform/Translate.h"

namespace ruvo {

class TRuvoTranslatable {
public:
    virtual ~TRuvoTranslatable() = default;

    // The translation hook. Windows that set more texts than the generic
    // rules give override it, call the base, then make their own lookups.
    virtual void TranslateHook() = 0;

    // Runs the hook now (and marks the first translation done).
    void Retranslate()
    {
        translated_ = true;
        TranslateHook();
    }
    bool Translated() const { return translated_; }

protected:
    void EnsureTranslated()
    {
        if (!translated_) Retranslate();
    }

private:
    bool translated_ = false;
};

template <class Base>
class TRuvoFormOf : public Base, public TRuvoTranslatable {
public:
    // QWidget, QDialog and QMainWindow all take a parent and window flags.
    explicit TRuvoFormOf(QWidget* parent = nullptr, Qt::WindowFlags flags = {}) : Base(parent, flags)
    {
        // Queued, so the derived constructor has created every control and
        // the overridden hook is the one that runs.
        QMetaObject::invokeMethod(
            this, [this] { EnsureTranslated(); }, Qt::QueuedConnection);
    }
    TRuvoFormOf(const TRuvoFormOf&) = delete;
    TRuvoFormOf& operator=(const TRuvoFormOf&) = delete;

    void TranslateHook() override { TranslateForm(this); }

protected:
    bool event(QEvent* e) override
    {
        // Shown before the queued call ran: translate first. (Not at polish
        // time, which a size query can bring about inside the constructor.)
        if (e->type() == QEvent::Show) EnsureTranslated();
        return Base::event(e);
    }
};

using TRuvoForm = TRuvoFormOf<QWidget>;

// A tool window owned by the main form, not translated.
class TRuvoDialog : public QDialog {
public:
    explicit TRuvoDialog(QWidget* owner = nullptr) : QDialog(owner, Qt::Tool) {}
};

// A translated tool window owned by the main form.
class TRuvoDialogLang : public TRuvoFormOf<QDialog> {
public:
    explicit TRuvoDialogLang(QWidget* owner = nullptr);
    // Shows it, brings it to the front and gives it the focus.
    void ShowActive();
};

// Translates every live form again (the language changed).
void RetranslateAllForms();

// Connects the language store to the forms: a language switch retranslates
// every form with a queued call on the user-interface thread.
void InstallLanguageHooks();

}  // namespace ruvo
