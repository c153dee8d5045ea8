// Connects the hooks of the core libraries to Qt: posted calls run on the
// event loop of the application's thread, message boxes are QMessageBox.
#pragma once

namespace ruvo {

// ruvo::SetPostFunction with a queued call on the application object; calls
// posted before the application exists or after it is gone are dropped.
void InstallQtPosting();

// ruvo::SetMessageBoxHook with a QMessageBox. From another thread the box is
// shown on the user-interface thread and the caller waits for the answer.
void InstallQtMessageBox();

// Folder scans on the window thread handle pending events once per folder,
// so a Stop button works while they run.
void InstallQtSearchEvents();

// All of the above, the language hooks of the forms and the language
// choice window.
void InstallQtHooks();

}  // namespace ruvo
