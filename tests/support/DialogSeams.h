#pragma once
// Answers message boxes, file dialogs and modal dialogs during a test, and records what
// the program asked.
#include "platform/gui/Dialogs.h"

#include <QStringList>
#include <deque>

class DialogSeams {
public:
    DialogSeams()
    {
        m_oldMsg = SetMessageHandler([this](const MessageRequest& r) {
            messages << r.text;
            if (!answers.empty()) {
                MsgResult a = answers.front();
                answers.pop_front();
                return a;
            }
            return r.buttons == MsgButtons::YesNo || r.buttons == MsgButtons::YesNoCancel ? MsgResult::Yes
                                                                                          : MsgResult::Ok;
        });
        m_oldFile = SetFileHandler([this](const FileRequest& r) {
            fileRequests.push_back(r);
            if (files.empty())
                return QString();
            QString f = files.front();
            files.pop_front();
            return f;
        });
        m_oldModal = SetModalHandler([this](QDialog* d) {
            ++modalCount;
            return modal ? modal(d) : 0;
        });
    }
    ~DialogSeams()
    {
        SetMessageHandler(m_oldMsg);
        SetFileHandler(m_oldFile);
        SetModalHandler(m_oldModal);
    }

    QStringList messages;             // every message box text, in order
    std::deque<MsgResult> answers;    // answers to give; default Ok / Yes
    std::deque<QString> files;        // paths the file dialogs return; empty = cancelled
    std::vector<FileRequest> fileRequests;
    ModalHandler modal;               // fills and accepts a dialog; default: rejected
    int modalCount = 0;

private:
    MessageHandler m_oldMsg;
    FileHandler m_oldFile;
    ModalHandler m_oldModal;
};
