#pragma once

#include <QString>
#include <functional>

namespace core {

// The entries of the account window, as text (a list gives the text of its chosen item).
struct AccountEntry {
    QString userName;
    QString password;
    QString confirmation;
    QString realName;
    QString birthPlace;
    QString birthDay;
    QString birthMonth;
    QString birthYear;
    QString gender;
    QString religion;
    QString hobby;
    QString address;
    QString phone;
    QString email;
    QString webScheme;
    QString webAddress;
    QString activityStatus;
    QString relationshipStatus;
    QString secretQuestion;
    QString secretAnswer;
};

// The captions the window shows, which head the lines of the text form.
struct EntryCaptions {
    QString frame1, frame2, frame3;
    QString userName, password, confirmation;
    QString realName, birth, gender, religion, hobby, address, phone, email, website, activity, relationship;
    QString question, answer;
};

// The account being created as the windows over the account window read it: its entries and the
// captions it shows, taken afresh whenever a window needs them.
struct AccountView {
    AccountEntry entry;
    EntryCaptions captions;
};
using AccountReader = std::function<AccountView()>;

} // namespace core
