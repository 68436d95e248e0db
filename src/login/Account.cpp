#include "login/Account.h"

#include "login/AccountRemoval.h"
#include "login/NameLooks.h"

#include "core/Language.h"
#include "crypto/Secrets.h"
#include "db/Database.h"
#include "db/Locations.h"
#include "db/RecordWriter.h"
#include "db/Schema.h"
#include "platform/Paths.h"
#include "platform/PhraseNames.h"
#include "platform/SafeFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

namespace login {
namespace {

// Characters as a person counts them: a letter outside the basic plane is one, not two.
qsizetype characterCount(const QString& text)
{
    return text.toUcs4().size();
}

enum class Test {
    Empty,   // fails when the box is empty
    Short,   // fails at 5 characters or fewer
    Differs, // the password and its confirmation differ
};

struct Check {
    Test test;
    QString AccountEntry::*box;
    const char* focus;
    const char* indonesian;
    const char* english;
};

// The chain in the order it runs; the step is the position plus one.
const std::array<Check, 20> kChecks = {{
    {Test::Empty, &AccountEntry::userName, "TextNamaPengguna",
     "Silahkan isi Nama dari Pengguna baru yang akan didaftarkan!",
     "Please fill in the name of the new users will be registered!"},
    {Test::Empty, &AccountEntry::password, "textPasswordBaru",
     "Silahkan isi Password baru dari pengguna yang akan didaftarkan",
     "Please fill in the new password of the user to be registered"},
    {Test::Empty, &AccountEntry::confirmation, "textKonfirmasiPassword", "Silahkan konfirmasikan password Anda!",
     "Please confirm your password!"},
    {Test::Short, &AccountEntry::userName, "TextNamaPengguna", "Nama Pengguna setidaknya minimal 6 karakter!",
     "User Name at least a minimum of 6 characters!"},
    {Test::Short, &AccountEntry::password, "textPasswordBaru", "Password setidaknya minimal 6 karakter!",
     "Password at least a minimum of 6 characters!"},
    {Test::Differs, &AccountEntry::password, "textPasswordBaru",
     "Maaf, Konfirmasi password tidak sesuai dengan password baru yang diinputkan!",
     "Sorry, Confirm password does not match the new password entered!"},
    {Test::Empty, &AccountEntry::realName, "textNamaAsli", "Silahkan isi nama asli dari pengguna!",
     "Please fill in the real name of the user!"},
    {Test::Empty, &AccountEntry::birthPlace, "textTempat", "Silahkan isi nama kota lahir Anda!",
     "Please fill in the name of the city of your birth!"},
    {Test::Empty, &AccountEntry::birthDay, "textTanggal", "Silahkan isi tanggal lahir Anda!",
     "Please fill in your date of birth"},
    {Test::Empty, &AccountEntry::birthMonth, "textBulan", "Silahkan isi bulan lahir Anda!",
     "Please fill in the month of your birth!"},
    {Test::Empty, &AccountEntry::birthYear, "textTahun", "Silahkan isi tahun lahir Anda!",
     "Please fill in your birth year!"},
    {Test::Empty, &AccountEntry::hobby, "textHobby", "Silahkan isi hobby Anda!", "Please fill in your hobby!"},
    {Test::Empty, &AccountEntry::address, "textAlamat", "Silahkan isi alamat Anda!", "Please fill in your address!"},
    {Test::Empty, &AccountEntry::phone, "textNomorTelepon", "Silahkan isi nomor telepon Anda!",
     "Please fill in your phone number!"},
    {Test::Empty, &AccountEntry::email, "textAlamatEmail", "Silahkan isi alamat email Anda!",
     "Please fill in your email address!"},
    {Test::Empty, &AccountEntry::webAddress, "textAlamatWebsite", "Silahkan isi alamat website Anda!",
     "Please fill in the address of your website!"},
    {Test::Empty, &AccountEntry::activityStatus, "textStatusAktivitas", "Silahkan isi status aktivitas Anda!",
     "Please fill out the status of your activities!"},
    {Test::Empty, &AccountEntry::relationshipStatus, "TextStatusHubungan", "Silahkan isi status hubungan Anda!",
     "Please fill in your relationship status!"},
    {Test::Short, &AccountEntry::realName, "textNamaAsli", "Nama Asli setidaknya minimal 6 karakter!",
     "Real Name at least a minimum of 6 characters!"},
    {Test::Empty, &AccountEntry::secretAnswer, "textJawaban", "Silahkan isi jawaban dari pertanyaan rahasia Anda!",
     "Please fill in the answer to your secret question!"},
}};
constexpr int kFirstAdviceStep = 7;
constexpr int kCriticalStep = 6;
constexpr qsizetype kMinimumLength = 6;

bool fails(const Check& check, const AccountEntry& entry)
{
    const QString& text = entry.*check.box;
    switch (check.test) {
    case Test::Empty: return text.isEmpty();
    case Test::Short: return characterCount(text) < kMinimumLength;
    case Test::Differs: return text != entry.confirmation; // exact: letter case counts
    }
    return false;
}

struct Required {
    QString AccountEntry::*box;
    const char* focus;
    const char* indonesian;
    const char* english;
};

const std::array<Required, 5> kVerifyRequired = {{
    {&AccountEntry::userName, "TextNamaPengguna", "Silahkan isi Nama Pengguna yang dipakai untuk login!",
     "Please fill in the user name used to log in!"},
    {&AccountEntry::password, "textPasswordBaru", "Silahkan isi Password yang dipakai untuk login!",
     "Please fill in the password used to log in!"},
    {&AccountEntry::confirmation, "textKonfirmasiPassword",
     "Silahkan Konfirmasi Password baru yang dipakai untuk login!", "Please Confirm the new password used to log in!"},
    {&AccountEntry::realName, "textNamaAsli", "Silahkan isi Nama Asli Anda!", "Please fill in your Original Name!"},
    {&AccountEntry::secretAnswer, "textJawaban", "Silahkan isi Jawaban dari pertanyaan rahasia Anda!",
     "Please fill in the answer to your secret question!"},
}};

const QString kDatabaseFile = QStringLiteral("data.vtd");

// The account's row in the login database, column by column: the biography and the secret
// question are sealed with the account's record key as they are written (the table's shape says
// which), the user name and the two hashes are not.
const LoginColumn kLoginColumns[] = {
    {"Real_Name", &AccountEntry::realName},
    {"Birth_Place", &AccountEntry::birthPlace},
    {"Birth_Day", &AccountEntry::birthDay},
    {"Birth_Month", &AccountEntry::birthMonth},
    {"Birth_Year", &AccountEntry::birthYear},
    {"Gender", &AccountEntry::gender},
    {"Religion", &AccountEntry::religion},
    {"Hobby", &AccountEntry::hobby},
    {"Address", &AccountEntry::address},
    {"Phone_Number", &AccountEntry::phone},
    {"Email_Address", &AccountEntry::email},
    {"Web_Scheme", &AccountEntry::webScheme},
    {"Web_Address", &AccountEntry::webAddress},
    {"Activity_Status", &AccountEntry::activityStatus},
    {"Relationship_Status", &AccountEntry::relationshipStatus},
    {"Nama_Pengguna", &AccountEntry::userName},
    {"Password", nullptr},
    {"Secret_Question", &AccountEntry::secretQuestion},
    {"Secret_Answer", nullptr},
};
const QString kLoginTable = QStringLiteral("tbLogin");

// A name of dots alone ("...") names no folder of its own on every system the data may travel to.
bool onlyDots(const QString& name)
{
    return !name.isEmpty() && name.count(QLatin1Char('.')) == name.size();
}

// A new name may hold nothing that draws nothing (a name made of such characters alone looks
// empty, and one with such a character added or swapped in looks exactly like another
// account's), nor a space at either end (or spaces alone); accounts made
// before keep their names and log in as they did.
NameRefusal blankRefusal(const QString& name)
{
    if (holdsInvisibleText(name))
        return NameRefusal::LooksBlank;
    if (name.startsWith(QLatin1Char(' ')) || name.endsWith(QLatin1Char(' ')))
        return NameRefusal::SpaceAtEnd;
    return NameRefusal::None;
}

bool existsOrLink(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// What one attempt at storing made on disk, removed again unless the attempt succeeds: the
// database file and the folder levels that did not exist before (deepest first, and only
// while empty). Nothing that existed before the attempt is touched.
class MadeOnDisk {
public:
    explicit MadeOnDisk(const QString& folder)
    {
        for (QString level = QDir::cleanPath(folder); !existsOrLink(level); level = QFileInfo(level).path())
            folders_ << level;
    }
    ~MadeOnDisk()
    {
        if (kept_)
            return;
        for (const QString& file : std::as_const(files_))
            QFile::remove(file);
        for (const QString& level : std::as_const(folders_))
            QDir().rmdir(level);
    }
    MadeOnDisk(const MadeOnDisk&) = delete;
    MadeOnDisk& operator=(const MadeOnDisk&) = delete;
    void madeFile(const QString& path) { files_ << path; }
    void keep() { kept_ = true; }

private:
    QStringList folders_;
    QStringList files_;
    bool kept_ = false;
};

QString unfinishedCreationMarker(const QString& userFolder)
{
    return userFolder + QStringLiteral("/.creation-unfinished");
}

// A user database that an account creation placed and then never committed its account row
// for (the program ended in between): the file itself in the user's own folder, of the
// program's layout, holding nothing but its login record for this very name. Nothing in it can
// be lost, and it must not block the name for good. Any other record, or a record of another
// name, makes it a database that someone may need.
bool isUnfinishedCreation(const QString& userName)
{
    // A creation of this release marks its folder until its row commits.
    if (existsOrLink(unfinishedCreationMarker(db::userFolder(userName))))
        return true;
    // One of a release before the page cipher left a plain file, read for what it holds.
    try {
        db::Database leftover;
        db::openUserDatabase(leftover, db::userDatabasePath(userName), nullptr);
        for (const QString& table : leftover.tableNames()) {
            if (table.compare(QLatin1String("tbDataLogin"), Qt::CaseInsensitive) == 0) {
                db::Statement names = leftover.prepare(QStringLiteral("SELECT Nama_Pengguna FROM tbDataLogin"));
                if (!names.step() || names.text(0) != userName || names.step())
                    return false;
            } else {
                db::Statement any =
                    leftover.prepare(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(db::quoteIdentifier(table)));
                if (any.step())
                    return false;
            }
        }
        return true;
    } catch (const db::Error&) {
        return false; // a file that cannot be read as ours is not ours to replace
    }
}

} // namespace

QString CheckFailure::text(int language) const
{
    if (step < 1 || step > int(kChecks.size()))
        return {};
    const Check& c = kChecks[std::size_t(step - 1)];
    return ui::Phrase{c.indonesian, c.english}.in(language);
}

namespace {
// The first failing check of the chain among the steps `runs` takes (by their place in it).
template <class Runs> std::optional<CheckFailure> firstFailing(const AccountEntry& entry, Runs runs)
{
    for (std::size_t i = 0; i < kChecks.size(); ++i) {
        if (!runs(i) || !fails(kChecks[i], entry))
            continue;
        CheckFailure failure;
        failure.step = int(i) + 1;
        failure.focus = kChecks[i].focus;
        failure.critical = failure.step == kCriticalStep;
        failure.advice = failure.step >= kFirstAdviceStep;
        return failure;
    }
    return std::nullopt;
}
} // namespace

std::optional<CheckFailure> firstFailedCheck(const AccountEntry& entry, CheckedPart part)
{
    // The biography's steps follow the login's and come before the answer's, the last.
    const bool biography = part == CheckedPart::Biography;
    const std::size_t first = biography ? std::size_t(kFirstAdviceStep - 1) : 0;
    const std::size_t end = biography ? kChecks.size() - 1 : kChecks.size();
    return firstFailing(entry, [first, end](std::size_t i) { return i >= first && i < end; });
}

std::optional<CheckFailure> firstFailedPasswordCheck(const QString& password, const QString& confirmation)
{
    AccountEntry entry;
    entry.password = password;
    entry.confirmation = confirmation;
    // Its length and its confirmation; an empty box fails them too.
    return firstFailing(entry, [](std::size_t i) {
        return kChecks[i].box == &AccountEntry::password && kChecks[i].test != Test::Empty;
    });
}

std::span<const LoginColumn> loginColumns()
{
    return kLoginColumns;
}

QString adviceText(int language)
{
    return ui::Phrase{"Jika memang ingin dikosongkan, silahkan klik Verifikasi",
                      "If you really want evacuated, please click Verify"}
        .in(language);
}

QString VerifyFailure::text(int language) const
{
    if (order < 1 || order > int(kVerifyRequired.size()))
        return {};
    const Required& r = kVerifyRequired[std::size_t(order - 1)];
    return ui::Phrase{"Tidak dapat mem-verifikasi input. ", "Unable to verify input. "}.in(language) +
           QLatin1Char('\n') + ui::Phrase{r.indonesian, r.english}.in(language);
}

std::optional<VerifyFailure> firstMissingForVerify(const AccountEntry& entry, CheckedPart part)
{
    for (std::size_t i = 0; i < kVerifyRequired.size(); ++i) {
        if (part == CheckedPart::Biography && kVerifyRequired[i].box != &AccountEntry::realName)
            continue;
        if (!(entry.*kVerifyRequired[i].box).isEmpty())
            continue;
        VerifyFailure failure;
        failure.order = int(i) + 1;
        failure.focus = kVerifyRequired[i].focus;
        return failure;
    }
    return std::nullopt;
}

QString unfinishedRestoreMarker(const QString& userFolder)
{
    return userFolder + QStringLiteral("/.restore-unfinished");
}

void settleUnfinishedRestores(const db::Database& loginDatabase)
{
    const QFileInfoList folders =
        QDir(db::usersFolder()).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo& folder : folders) {
        const QString marker = unfinishedRestoreMarker(folder.filePath());
        if (!existsOrLink(marker))
            continue;
        const QString userName = folder.fileName();
        // The column compares without regard to case; the folder is the name exactly as stored.
        db::Statement rows =
            loginDatabase.prepare(QStringLiteral("SELECT Nama_Pengguna FROM tbLogin WHERE Nama_Pengguna = ?1"));
        rows.bind(1, userName);
        bool committed = false;
        while (!committed && rows.step())
            committed = rows.text(0) == userName;
        if (committed) {
            QFile::remove(marker);
            continue;
        }
        // Out of the users' folder in one rename, then removed; what a crash leaves of it there is
        // a restore's leftover, which the next restore removes.
        QTemporaryDir aside(platform::Paths::dataRoot() + QStringLiteral("/.restore-XXXXXX"));
        if (aside.isValid())
            QDir().rename(folder.filePath(), aside.path() + QStringLiteral("/undone"));
    }
}

NameRefusal checkUserName(const db::Database& loginDatabase, const QString& userName, NameUse use)
{
    settleUnfinishedRestores(loginDatabase);
    settleUnfinishedRemovals(loginDatabase);
    if (!db::isValidUserName(userName) || onlyDots(userName))
        return NameRefusal::NotAFolderName;
    if (const NameRefusal blank = blankRefusal(userName); blank != NameRefusal::None && use == NameUse::NewAccount)
        return blank;
    // The column compares without regard to case, with the program's comparator.
    db::Statement taken =
        loginDatabase.prepare(QStringLiteral("SELECT 1 FROM tbLogin WHERE Nama_Pengguna = ?1 LIMIT 1"));
    taken.bind(1, userName);
    if (taken.step())
        return NameRefusal::Taken;
    // Nor one a reader cannot tell from an account's: two folders, two entries in the login
    // window that look the same. The accounts that already look alike keep their names.
    const QStringList forms = lookAlikeForms(userName);
    db::Statement names = loginDatabase.prepare(QStringLiteral("SELECT Nama_Pengguna FROM tbLogin"));
    while (names.step())
        if (looksAlike(forms, names.text(0)))
            return NameRefusal::LooksLikeExisting;
    // A database that no account claims is never adopted by a new account, nor replaced;
    // only what a creation that never committed left behind makes way for the next one.
    if (existsOrLink(db::userDatabasePath(userName)) && !isUnfinishedCreation(userName))
        return NameRefusal::FolderHoldsData;
    return NameRefusal::None;
}

QString refusalText(NameRefusal refusal, int language)
{
    switch (refusal) {
    case NameRefusal::None: return {};
    case NameRefusal::Taken:
        return ui::Phrase{"Nama Pengguna tersebut sudah terdaftar. Silahkan pilih Nama Pengguna yang lain!",
                          "That user name is already registered. Please choose another user name!"}
            .in(language);
    case NameRefusal::NotAFolderName:
        return ui::Phrase{"Nama Pengguna tersebut tidak dapat dipakai sebagai nama folder: jangan memakai karakter "
                          "\\ / : * ? \" < > | atau karakter kontrol, jangan hanya berisi titik, dan paling banyak 254 "
                          "karakter. Silahkan pilih Nama Pengguna yang lain!",
                          "That user name cannot serve as a folder name: do not use the characters \\ / : * ? \" < > | "
                          "or control characters, do not use dots alone, and use at most 254 characters. Please choose "
                          "another user name!"}
            .in(language);
    case NameRefusal::SpaceAtEnd:
        return ui::Phrase{
            "Nama Pengguna tidak boleh diawali atau diakhiri spasi, dan tidak boleh hanya berisi spasi. "
            "Silahkan periksa kembali Nama Pengguna Anda!",
            "A user name may not begin or end with a space, nor consist of spaces alone. Please check your "
            "user name!"}
            .in(language);
    case NameRefusal::LooksBlank:
        return ui::Phrase{
            "Nama Pengguna tersebut memuat karakter yang tidak terlihat atau tampak seperti spasi (misalnya "
            "spasi tanpa putus, spasi lebar, pemisah baris, atau karakter pengisi), sehingga dapat tertukar "
            "dengan nama lain. Pakailah huruf, angka, tanda baca, atau spasi biasa. Silahkan pilih Nama "
            "Pengguna yang lain!",
            "That user name holds a character that is invisible or looks like a space (such as a no-break "
            "space, a wide space, a line separator or a filler), so it could be taken for another name. Use "
            "letters, digits, punctuation or the ordinary space. Please choose another user name!"}
            .in(language);
    case NameRefusal::LooksLikeExisting:
        return ui::Phrase{"Nama pengguna ini terlalu mirip dengan akun yang sudah ada. Silahkan pilih Nama Pengguna "
                          "yang lain!",
                          "This user name looks too much like an account that already exists. Please choose another "
                          "user name!"}
            .in(language);
    case NameRefusal::FolderHoldsData:
        return ui::Phrase{
            "Folder untuk Nama Pengguna tersebut sudah berisi database. Silahkan pilih Nama Pengguna yang "
            "lain!",
            "The folder for that user name already holds a database. Please choose another user name!"}
            .in(language);
    }
    return {};
}

AccountHashes hashAccountSecrets(const QString& password, const QString& answer)
{
    auto key = std::make_shared<crypto::RecordKey>();
    QString verifier = crypto::makeKeyVerifier(password, key.get());
    return {std::move(verifier), crypto::hashPassword(answer), std::move(key)};
}

void storeAccount(db::Database& loginDatabase, const AccountEntry& entry)
{
    storeAccount(loginDatabase, entry, hashAccountSecrets(entry.password, entry.secretAnswer));
}

void storeAccount(db::Database& loginDatabase, const AccountEntry& entry, const AccountHashes& hashes)
{
    // The check and the row share one transaction, so no other writer can take the name
    // between them; the row is committed only once the user database is complete.
    db::Database::Transaction transaction(loginDatabase);
    if (const NameRefusal refusal = checkUserName(loginDatabase, entry.userName); refusal != NameRefusal::None)
        throw db::Error(refusalText(refusal, core::UiLanguage()));

    // One hash serves tbLogin and tbDataLogin: the record key is derived from the latter's salt.
    const QString& passwordHash = hashes.password;
    const QString& answerHash = hashes.answer;
    // The key seals the biography: it must be the one the verifier stands for (an earlier release's
    // hash, which only a test still stores, has none to hold it to).
    if (passwordHash.isEmpty() || answerHash.isEmpty() || !hashes.key || !hashes.key->isValid() ||
        (crypto::isKeyVerifier(passwordHash) && !crypto::verifierTakes(passwordHash, *hashes.key)))
        throw db::Error(QStringLiteral("The password cannot be hashed; nothing was saved."));

    const QString folder = db::userFolder(entry.userName);
    MadeOnDisk made(folder);
    if (!platform::Paths::makePrivateFolder(folder))
        throw db::Error(QStringLiteral("The folder %1 cannot be created; nothing was saved.").arg(folder));
    db::keepUsersFolderToOwner();
    // A link in place of the folder would put the new database wherever it points.
    if (QFileInfo(folder).isSymLink())
        throw db::Error(QStringLiteral("The folder %1 is a link; nothing was saved.").arg(folder));

    const QString databasePath = folder + QLatin1Char('/') + kDatabaseFile;
    // The check above let a database stand here only when an unfinished creation left it.
    if (existsOrLink(databasePath) && !QFile::remove(databasePath))
        throw db::Error(QStringLiteral("The database %1 left by an unfinished account creation cannot be replaced; "
                                       "nothing was saved.")
                            .arg(databasePath));
    // Until the account row commits, a mark says the database is this creation's own: sealed, it
    // cannot be read by anyone who does not know the password, so nothing else could tell a
    // later creation that the file holds nothing but its login record.
    const QString marker = unfinishedCreationMarker(folder);
    if (!platform::safefiles::createOwnerOnly(marker).isOpen() && !existsOrLink(marker))
        throw db::Error(QStringLiteral("The folder %1 cannot be written; nothing was saved.").arg(folder));
    made.madeFile(marker);
    // The user database comes into place with its DataLoginRecord in it.
    db::createUserDatabase(folder, kDatabaseFile, hashes.key, {entry.userName, passwordHash, entry.realName});
    made.madeFile(databasePath);

    QStringList columns, values;
    for (const LoginColumn& c : kLoginColumns) {
        columns << QLatin1String(c.column);
        values << (c.field ? entry.*c.field : c.column == QLatin1String("Password") ? passwordHash : answerHash);
    }
    db::RecordWriter writer(loginDatabase);
    writer.sealAccountSecretsWith(hashes.key);
    const int table = writer.addTable(kLoginTable, columns);
    bool written = false;
    writer.write(1, [&](db::RecordWriter::Row& row) {
        if (std::exchange(written, true))
            return false;
        row = {table, values};
        return true;
    });
    transaction.commit();
    made.keep();
    // A mark that outlives a crash here is harmless: the committed row decides first.
    QFile::remove(marker);
}

void sealBiography(const db::Database& loginDatabase, const QString& storedName, const crypto::RecordKey& key)
{
    db::Database::Transaction transaction(loginDatabase);
    // The column compares without regard to case: the name exactly as stored, and the row whose
    // verifier this key stands for, so no other account's row is ever sealed with it.
    db::Statement rows = loginDatabase.prepare(
        QStringLiteral("SELECT rowid, Nama_Pengguna, Password FROM tbLogin WHERE Nama_Pengguna = ?1"));
    rows.bind(1, storedName);
    QList<qint64> own;
    while (rows.step())
        if (rows.text(1) == storedName && crypto::verifierTakes(rows.text(2), key))
            own << rows.int64(0);
    for (const qint64 rowid : std::as_const(own))
        db::sealAccountSecrets(loginDatabase, kLoginTable, rowid, key);
    transaction.commit();
}

QString accountEntryLayout(const AccountEntry& e, const EntryCaptions& c)
{
    const QString bar(14, QLatin1Char('='));
    const auto heading = [&bar](const QString& caption) { return bar + caption + bar; };
    const auto line = [](const QString& label, const QString& value) { return label + QStringLiteral(" : ") + value; };
    const QStringList lines = {
        heading(c.frame1),
        line(c.userName, e.userName),
        line(c.password, e.password),
        line(c.confirmation, e.confirmation),
        QString(),
        heading(c.frame2),
        line(c.realName, e.realName),
        line(c.birth, e.birthPlace + QStringLiteral(", ") + e.birthDay + QStringLiteral(" - ") + e.birthMonth +
                          QStringLiteral(" - ") + e.birthYear),
        line(c.gender, e.gender),
        line(c.religion, e.religion),
        line(c.hobby, e.hobby),
        line(c.address, e.address),
        line(c.phone, e.phone),
        line(c.email, e.email),
        line(c.website, e.webScheme + e.webAddress),
        line(c.activity, e.activityStatus),
        line(c.relationship, e.relationshipStatus),
        QString(),
        heading(c.frame3),
        line(c.question, e.secretQuestion),
        line(c.answer, e.secretAnswer),
    };
    // Every line break, the address's own included, becomes CR LF, so the file reads alike
    // in every editor whatever the box handed over.
    QString text = lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

} // namespace login
