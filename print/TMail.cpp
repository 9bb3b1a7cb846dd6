/*
 * Turns a TMail into the command line of xdg-email and starts it through the launcher without
 * waiting. TMail only stores the parts of the message. activate passes the subject, text,
 * recipients and files to mapiSendMail and keeps the result in m_nRetCode.
 */
#include "print/TMail.h"

#include "print/Launcher.h"
#include "util/Messages.h"

#include <QUrl>

namespace drav::print {

TMail::TMail(QString subject, QString noteText, QString msgType, QString conversationId,
             bool receipt, bool fromUser, MailAddress origin, std::vector<MailAddress> recipients,
             std::vector<MailFile> files)
    : m_aRecipients(std::move(recipients)),
      m_aOrigin(std::move(origin)),
      m_aFiles(std::move(files)),
      m_cSubject(std::move(subject)),
      m_cNoteText(std::move(noteText)),
      m_cMsgType(std::move(msgType)),
      m_cConversationId(std::move(conversationId)),
      m_lReceipt(receipt),
      m_lFromUser(fromUser) {}

void TMail::activate() {
    // Once a start has failed, -1 stays, so every later activate only shows the message.
    if (m_nRetCode == -1) {
        msgInfo(QStringLiteral("Error initializing mail."));
        return;
    }
    m_nRetCode = mapiSendMail(m_cSubject, m_cNoteText, m_aRecipients, m_aFiles);
}

int mapiSendMail(const QString& subject, const QString& noteText,
                 const std::vector<MailAddress>& recipients, const std::vector<MailFile>& files) {
    QStringList args{QStringLiteral("--utf8")};
    if (!subject.isEmpty()) args << QStringLiteral("--subject") << subject;
    if (!noteText.isEmpty()) args << QStringLiteral("--body") << noteText;
    // Index 0 is the main recipient, handled below; the rest go in copy.
    for (size_t i = 1; i < recipients.size(); ++i)
        args << QStringLiteral("--cc") << recipients[i].address;
    for (const MailFile& f : files) args << QStringLiteral("--attach") << f.path;
    // The main recipient goes as a mailto address: one starting with "-"
    // would otherwise reach the mail program as an option.
    if (!recipients.empty()) {
        QUrl to;
        to.setScheme(QStringLiteral("mailto"));
        to.setPath(recipients.front().address.trimmed());
        args << QString::fromLatin1(to.toEncoded());
    }
    // Only the start of the program is checked: 0 does not tell whether the mail was sent.
    return launcher().start(QStringLiteral("xdg-email"), args) ? 0 : -1;
}

}  // namespace drav::print
