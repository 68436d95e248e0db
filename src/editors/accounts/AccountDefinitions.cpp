/*
 * Describes five record editors as data: which rows each one has, how it behaves and how it looks.
 * Literal tables of control names, bilingual captions, hints and messages go through numberedRows
 * once; each editor function then joins its rows with a policy, help pages, a box width and a
 * banner into one definition that is built on the first call and shared afterwards.
 * accountEditorOf maps a category to that shared object, and makeEditor builds the window from it.
 * Bilingual pairs hold the Indonesian text first and the English second.
 */
#include "editors/accounts/AccountDefinitions.h"

namespace editors {
namespace {

using core::DataCategory;

// The example addresses of the hints.
#define EXAMPLE_MAIL "nama@contoh.com"
// These are macros and not constants because the tables join them to neighbouring literals at
// compile time: "Eg : " EXAMPLE_MAIL_EN becomes one string. The FTP and blog tables use this
// address in both languages, so changing it changes their Indonesian hints too.
#define EXAMPLE_MAIL_EN "name@example.com"
#define EXAMPLE_URL "https://www.contoh.com"
#define EXAMPLE_URL_EN "https://www.example.com"
// The tables append " dll)..." directly after this list, so it must end without a comma or a
// space.
#define EXAMPLE_HOSTS "ftp.example.com, files.example.net"
// One address serves both languages of the blog's URL hint, so it has no _EN twin.
#define EXAMPLE_BLOG "https://catatan.example.org"

// Entries are positional: three control names, then the caption, hint and message pairs, then an
// optional tool for the row. A row that names no tool keeps the member's default. Control indexes
// start at 0 but labels at 1, so the e-mail row is textJejaringSosial(2) with Label3. Keep the
// service's name in the first row: the 2FA dialog takes value(0) as the name of the account.
const NumberedRow kSocialRowsTable[] = {
    {"textJejaringSosial(0)",
     "cmbDataJejaringSosialLalu(0)",
     "Label1",
     {"Nama Jejaring", "Social Name"},
     {"Misal : Facebook...", "Eg : Facebook..."},
     {"Mohon isi Nama Jejaring Sosial!", "Please put in Social Network Name!"}},
    {"textJejaringSosial(1)",
     "cmbDataJejaringSosialLalu(1)",
     "Label2",
     {"Nama Pengguna", "User Name"},
     {"(Nama Pengguna untuk Login ke Jejaring)...", "(User Name for login to social net)..."},
     {"Mohon isi Nama Pengguna!", "Please write User Name!"}},
    {"textJejaringSosial(2)",
     "cmbDataJejaringSosialLalu(2)",
     "Label3",
     {"Alamat E-Mail", "Mail Address"},
     {"Misal : " EXAMPLE_MAIL, "Eg : " EXAMPLE_MAIL_EN},
     {"Mohon isi Alamat E-Mail!", "Please write Email Address!"},
     RowTool::GoMail},
    {"textJejaringSosial(3)",
     "cmbDataJejaringSosialLalu(3)",
     "Label4",
     {"Password", "Passwords"},
     {"", ""},
     {"Mohon isi Password Akun!", "Please write Passwords!"}},
    {"textJejaringSosial(4)",
     "cmbDataJejaringSosialLalu(4)",
     "Label5",
     {"URL", "URL"},
     {"Misal : " EXAMPLE_URL, "Eg : " EXAMPLE_URL_EN},
     {"Mohon isi URL atau Alamat Website!", "Please write URL or Web Address!"},
     RowTool::GoUrl},
    {"textJejaringSosial(5)",
     "cmbDataJejaringSosialLalu(5)",
     "Label6",
     {"Pemilik Akun", "Account Owner"},
     {"(Tulis Nama Anda)...", "(Put in your name)..."},
     {"Mohon isi nama Pemilik Akun!", "Please write Owner Accounts Name!"}},
    {"textJejaringSosial(6)",
     "cmbDataJejaringSosialLalu(6)",
     "Label7",
     {"Tanggal", "Date"},
     {"(Klik 'Set' untuk mengatur..._", "(Click 'Set' for set date...)"},
     {"Mohon isi Tanggal!", "MPlease write the Date!"},
     RowTool::SetDate},
    {"textJejaringSosial(7)",
     "cmbDataJejaringSosialLalu(7)",
     "Label8",
     {"Keterangan", "Description"},
     {"(Tambahkan keterangan lainnya)...", "(Add other description)..."},
     {"Mohon isi Keterangan!", "Please write the Description!"}},
};

// Lists run from cmbDataLalu1 to cmbDataLalu10 in row order, but the labels do not: the ninth row
// (date) has Label20 and the tenth (description) has Label19. A label's name can therefore not be
// derived from the row's position. The first row is the server name, which is also the field that
// this editor's verification question asks about.
const NumberedRow kMailRowsTable[] = {
    {"textNamaServer",
     "cmbDataLalu1",
     "Label1",
     {"Nama Server", "Server Name"},
     {"(Contoh : Yahoo, RocketMail dll)...", "(Example : Yahoo, RocketMail etc)..."},
     {"Silahkan isi Nama Server email!", "Please write the email Server Name!"}},
    {"textNamaPengguna",
     "cmbDataLalu2",
     "Label2",
     {"Nama Pengguna", "User Name"},
     {"(Nama Pengguna email)...", "(email User Name)..."},
     {"Silahkan isi Nama Pengguna email!", "Please write the email User Name!"}},
    {"textAlamatEmail",
     "cmbDataLalu3",
     "Label3",
     {"Alamat E-Mail", "E-Mail Address"},
     {"(Contoh : " EXAMPLE_MAIL ")...", "(Example : " EXAMPLE_MAIL_EN ")..."},
     {"Silahkan isi Alamat Email!", "Please write the email Address!"},
     RowTool::GoMail},
    {"textPassword",
     "cmbDataLalu4",
     "Label4",
     {"Password", "Passwords"},
     {"", ""},
     {"Silahkan isi Password anda!", "Please write the passwords!"}},
    {"textPertanyaanRahasia",
     "cmbDataLalu5",
     "Label5",
     {"Pertanyaan Rahasia", "Security Question"},
     {"(Pertanyaan Rahasia saat buat akun email)...", "(Secret question your email account)..."},
     {"Silahkan isi pertanyaan rahasia saat Anda membuat akun email!",
      "Please write the secret question since you created the email!"}},
    {"textJawabanPertanyaan",
     "cmbDataLalu6",
     "Label6",
     {"Jawaban Pertanyaan", "Answer Question"},
     {"(Jawaban dari pertanyaan rahasia)...", "(Answer from secret question)..."},
     {"Silahkan isi jawaban dari pertanyaan rahasia saat Anda membuat akun email!",
      "Please write the answer from the secret question since you created the email!"}},
    {"textURL",
     "cmbDataLalu7",
     "Label7",
     {"URL", "URL"},
     {"(Contoh : " EXAMPLE_URL ")...", "(Eg : " EXAMPLE_URL_EN ")..."},
     {"Silahkan isi alamat URL dari email!", "Please write the URL address!"},
     RowTool::GoUrl},
    {"textPemilikAkun",
     "cmbDataLalu8",
     "Label8",
     {"Pemilik Akun", "Account Owner"},
     {"(Tulis nama pemilik akun email)...", "(Write the account owner name)..."},
     {"Silahkan isi nama pemilik akun email!", "Please write the account owner's name!"}},
    {"textTanggal",
     "cmbDataLalu9",
     "Label20",
     {"Tanggal", "Date"},
     {"(Tanggal saat membuat akun email)...", "(Date of created the email)..."},
     {"Silahkan isi tanggal saat anda membuat email, atau bisa juga tanggal saat ini!",
      "Please write the date when you creating the email or this time!"},
     RowTool::SetDate},
    {"textKeterangan",
     "cmbDataLalu10",
     "Label19",
     {"Keterangan", "Description"},
     {"(Keterangan-Keterangan lain)...", "(Others description)..."},
     {"Silahkan isi keterangan tambahan (jika ada)", "Please write the other descriptions"}},
};

// The spelling of control names is mixed: TextNamaForum and TextNamaPengguna start with a capital,
// textAlamatEmail does not, and the mail table writes textNamaPengguna. They are plain strings
// that the compiler cannot check, so copy them exactly when code refers to a row by name. The
// position row shifts the later ones against the mail table: the URL is seventh in both, but the
// date is eighth here and ninth there.
const NumberedRow kForumRowsTable[] = {
    {"TextNamaForum",
     "cmbDataLalu1",
     "Label1",
     {"Nama Forum", "Forum Name"},
     {"(Contoh : Kaskus, Yahoo Answer dll)...", "(Example : Kaskus, Yahoo Answer etc)..."},
     {"Silahkan isi Nama Forum !", "Please write the Forum Internet's Name!"}},
    {"TextNamaPengguna",
     "cmbDataLalu2",
     "Label2",
     {"Nama Pengguna", "User Name"},
     {"(Nama Pengguna forum)...", "(Forum User Name)..."},
     {"Silahkan isi Nama Pengguna email!", "Please write the email User Name!"}},
    {"textAlamatEmail",
     "cmbDataLalu3",
     "Label3",
     {"Alamat E-Mail", "E-Mail Address"},
     {"(Contoh : " EXAMPLE_MAIL ")...", "(Example : " EXAMPLE_MAIL_EN ")..."},
     {"Silahkan isi Alamat Email!", "Please write the email Address!"},
     RowTool::GoMail},
    {"textPassword",
     "cmbDataLalu4",
     "Label4",
     {"Password", "Passwords"},
     {"", ""},
     {"Silahkan isi Password anda!", "Please write the passwords!"}},
    {"TextPosisi",
     "cmbDataLalu5",
     "Label5",
     {"Posisi", "Position"},
     {"(Misal : Admin, Momod, Mimin dll)...", "(Example : Admin, Momod, Mimin dll)..."},
     {"Silahkan isi apa posisi Anda pada forum tersebut!", "Please write the your position as that forums"}},
    {"TextNickName",
     "cmbDataLalu6",
     "Label6",
     {"Nick Name", "Nick Name"},
     {"(NickName Anda)...", "(Your NickName)..."},
     {"Silahkan isi Nickname Anda !", "Please write your nickname!"}},
    {"textURL",
     "cmbDataLalu7",
     "Label7",
     {"URL", "URL"},
     {"(Contoh : " EXAMPLE_URL ")...", "(Eg : " EXAMPLE_URL_EN ")..."},
     {"Silahkan isi alamat URL dari email!", "Please write the URL address!"},
     RowTool::GoUrl},
    {"textTanggal",
     "cmbDataLalu8",
     "Label8",
     {"Tanggal", "Date"},
     {"(Tanggal saat membuat akun di forum)...", "(Date as creating account on forum)..."},
     {"Silahkan isi tanggal saat anda membuat email, atau bisa juga tanggal saat ini!",
      "Please write the date when you creating the email or this time!"},
     RowTool::SetDate},
    {"textKeterangan",
     "cmbDataLalu9",
     "Label9",
     {"Keterangan", "Description"},
     {"(Keterangan-Keterangan lain)...", "(Others Description)..."},
     {"Silahkan isi keterangan tambahan (jika ada)", "Please write the other descriptions"}},
};

// This table has no URL row, and its password stands sixth where the other four tables have it
// fourth, because host, port and server come before the user name. Code must look for the password
// row and not assume an index, as WebAccountEditor does when it places its 2FA button. The e-mail
// row is the only one in these tables with a value after the tool, "cmPergi"; the other rows leave
// that member at its default.
const NumberedRow kFtpRowsTable[] = {
    {"textNamaHost",
     "cmbDataLalu1",
     "Label1",
     {"Nama Host", "Host Name"},
     {"(Contoh : " EXAMPLE_HOSTS " dll)...", "(Example : " EXAMPLE_HOSTS " dll)..."},
     {"Silahkan isi Nama Host !", "Please write the Host Name!"}},
    {"textPort",
     "cmbDataLalu2",
     "Label2",
     {"Port", "Port"},
     {"(Nomor Port. Contoh : 8808)...", "(Port Number. Example : 8808)..."},
     {"Silahkan isi Nomor Port FTP!", "Please write the FTP Port Number!"}},
    {"textNamaServer",
     "cmbDataLalu3",
     "Label3",
     {"Nama Server", "Server Name"},
     {"(Contoh : id.administrator dll)...", "(Example : id.administrator dll)..."},
     {"Silahkan isi Nama Server!", "Please write the Server Name!"}},
    {"TextNamaPengguna",
     "cmbDataLalu4",
     "Label4",
     {"Nama Pengguna", "User Name"},
     {"(Nama Pengguna FTP)...", "(FTP UserName)..."},
     {"Silahkan isi Nama Pengguna!", "Please write the User Name!"}},
    {"textAlamatEmail",
     "cmbDataLalu5",
     "Label5",
     {"Alamat E-Mail", "E-Mail Address"},
     {"(Contoh : " EXAMPLE_MAIL_EN ")...", "(Example : " EXAMPLE_MAIL_EN ")..."},
     {"Silahkan isi Alamat Email!", "Please write the Email Address"},
     RowTool::GoMail,
     "cmPergi"},
    {"textPassword",
     "cmbDataLalu6",
     "Label6",
     {"Password", "Passwords"},
     {"", ""},
     {"Silahkan isi Password Anda !", "Please write your passwords!"}},
    {"textTanggal",
     "cmbDataLalu7",
     "Label7",
     {"Tanggal", "Date"},
     {"(Tanggal saat membuat akun di FTP)...", "(Date as creating account on FTP)..."},
     {"Silahkan isi tanggal saat anda membuat email, atau bisa juga tanggal saat ini!",
      "Please write the date when you creating the email or this time!"},
     RowTool::SetDate},
    {"textKeterangan",
     "cmbDataLalu8",
     "Label8",
     {"Keterangan", "Description"},
     {"(Tambahkan keterangan lain)...", "(Add others description)..."},
     {"Silahkan isi keterangan tambahan (jika ada)", "Please write the other descriptions"}},
};

// The shortest of the five tables, with seven rows: it has neither an owner row, as the social and
// mail tables do, nor a nickname or position row, as the forum table does. Rows that leave out the
// tool, such as the provider's name, may simply stop after the message pair.
const NumberedRow kBlogRowsTable[] = {
    {"textNamaPenyediaBlog",
     "cmbDataLalu1",
     "Label1",
     {"Nama Penyedia Blog", "Blog Provider's Name"},
     {"(Contoh : Blogspot, Wordpress dll)...", "(Example : Blogspot, Wordpress dll)..."},
     {"Silahkan isi Nama Penyedia Blog!", "Please write the Blog Provider's Name!"}},
    {"TextNamaPengguna",
     "cmbDataLalu2",
     "Label2",
     {"Nama Pengguna", "User Name"},
     {"(Nama Pengguna untuk login ke blog)...", "(User Name for login to blog)..."},
     {"Silahkan isi Nama Pengguna email!", "Please write the email User Name!"}},
    {"textAlamatEmail",
     "cmbDataLalu3",
     "Label3",
     {"Alamat E-Mail", "E-Mail Address"},
     {"(Contoh : " EXAMPLE_MAIL_EN ")...", "(Example : " EXAMPLE_MAIL_EN ")..."},
     {"Silahkan isi Alamat Email!", "Please write the email Address!"},
     RowTool::GoMail},
    {"textPassword",
     "cmbDataLalu4",
     "Label4",
     {"Password", "Passwords"},
     {"", ""},
     {"Silahkan isi Password anda!", "Please write the passwords!"}},
    {"textURL",
     "cmbDataLalu5",
     "Label5",
     {"URL", "URL"},
     {"(Contoh : " EXAMPLE_BLOG ")...", "(Example : " EXAMPLE_BLOG ")..."},
     {"Silahkan isi URL blog Anda!", "Please write the your blog's URL!"},
     RowTool::GoUrl},
    {"textTanggal",
     "cmbDataLalu6",
     "Label6",
     {"Tanggal", "Date"},
     {"(Tanggal saat Anda membuat blog)...", "(Date on your create the blog)..."},
     {"Silahkan isi Tanggal!", "Please write the date!"},
     RowTool::SetDate},
    {"textKeterangan",
     "cmbDataLalu7",
     "Label7",
     {"Keterangan", "Description"},
     {"(Tambahkan keterangan lain)...", "(Add other description)..."},
     {"Silahkan isi keterangan tambahan (jika ada)", "Please write the other descriptions"}},
};

// The converted rows are kept in named objects with static lifetime because twoLanguageEditor
// receives them as a span, which does not own its elements. Passing numberedRows(...) straight
// into the call would tie the span to a temporary that is gone once the definition has been built.
const auto kSocialRows = numberedRows(kSocialRowsTable);
const auto kMailRows = numberedRows(kMailRowsTable);
const auto kForumRows = numberedRows(kForumRowsTable);
const auto kFtpRows = numberedRows(kFtpRowsTable);
const auto kBlogRows = numberedRows(kBlogRowsTable);

// The e-mail, forum, FTP and blog editors compare with the hints of both languages.
EditorPolicy twoLanguagePolicy(const EditorPolicy::Question& question, bool listsKeepDesignFont)
{
    // Starts from the shared two-language policy and overrides one field, so other settings of
    // bothLanguagesPolicy reach these editors unless ftpPolicy or bloggingPolicy changes them
    // afterwards.
    EditorPolicy policy = bothLanguagesPolicy(question);
    // Differs by editor: mail and FTP pass false, forum and blog pass true.
    policy.listsKeepDesignFont = listsKeepDesignFont;
    return policy;
}

// Each editor has a single help page, but the look takes a span of phrases, hence arrays of one
// element. They live at namespace scope so that the span stays valid as long as the program runs.
constexpr ui::Phrase kJejaringSosialHelp[] = {{"JejaringSosial.html", "SocialNetwork.html"}};
constexpr ui::Phrase kElectronicMailHelp[] = {{"EMail.html", "EMail1.html"}};
constexpr ui::Phrase kForumInternetHelp[] = {{"ForumInternet.html", "InternetForum.html"}};
constexpr ui::Phrase kFtpHelp[] = {{"FileTransferProtocol.html", "FileTransferProtocol1.html"}};
constexpr ui::Phrase kBloggingHelp[] = {{"BloggingSite.html", "BloggingSite1.html"}};

// The FTP editor refills its lists only after a save that wrote; the blog editor after every
// save command and writes its help caption without an access key.
EditorPolicy ftpPolicy()
{
    // The question is a pair of phrases, first the title and then the text, and each of them is
    // again an Indonesian and English pair. It names the host, the first row of kFtpRowsTable; if
    // another field moves to the front, these words have to follow.
    EditorPolicy policy = twoLanguagePolicy(
        {{"Nama Host", "Host Name?"},
         {"Nama Host belum terisi, yakin ingin mem-verifikasi?", "Host Name is Empty!, Are you sure to Verify entry?"}},
        false);
    // Set after twoLanguagePolicy returns, since that helper has no parameter for it; the mail,
    // forum and blog editors keep the value that bothLanguagesPolicy gives them.
    policy.refill = EditorPolicy::Refill::AfterWrite;
    return policy;
}

EditorPolicy bloggingPolicy()
{
    EditorPolicy policy = twoLanguagePolicy({{"Nama Penyedia Blog", "Blog Provider's Name?"},
                                             {"Nama Penyedia Blog belum terisi, yakin ingin mem-verifikasi?",
                                              "Blog Provider's Name is Empty!, Are you sure to Verify entry?"}},
                                            true);
    // Only the blog editor changes this flag here; the FTP policy changes the refill instead, so
    // neither helper can stand in for the other.
    policy.helpAccessKey = false;
    return policy;
}

// The four editors with the two-language policy share their box width.
EditorDefinition twoLanguageEditor(DataCategory category, const char* windowName, std::span<const ui::Phrase> help,
                                   std::span<const FieldRow> rows, const EditorPolicy& policy, const char* banner)
{
    // The width is in twips, 1440 to the inch, which makes 15 to a pixel at 96 dpi: 2895 / 15 =
    // 193 pixels. Designated initialisers must follow the order in which EditorDefinition declares
    // its members, so a new member goes in at its declared place.
    return {.category = category,
            .windowName = windowName,
            .look = recordEditorLook(help),
            .rows = rows,
            .policy = policy,
            .boxWidthTwips = 2895,
            .designBanner = banner};
}
} // namespace

// Built without twoLanguageEditor because two things differ: the boxes are wider, 3135 twips or
// 209 pixels at 96 dpi against 193 for the others, and the policy sets only the advice text. The
// remaining policy fields stay at EditorPolicy's own defaults, so changes to bothLanguagesPolicy
// or twoLanguagePolicy do not reach this editor.
const EditorDefinition& socialNetworkEditor()
{
    // A function static is built on the first call, and the language guarantees that this happens
    // once even when threads race. Later calls return the same object, so references and the
    // pointers from accountEditorOf stay valid until the program ends.
    static const EditorDefinition definition{
        .category = DataCategory::JejaringSosial,
        .windowName = "Form_JEJARING_SOSIAL",
        .look = recordEditorLook(kJejaringSosialHelp),
        .rows = kSocialRows,
        .policy = {.advice = {"Jika ingin dikosongkan tambahkan tanda '-' atau klik tombol 'Verifikasi'",
                              "If you want be clear the entry please insert '-' or click the 'Verify' button"}},
        .boxWidthTwips = 3135,
        .designBanner = "image/BannerJejaringSosial.bmp",
    };
    return definition;
}

const EditorDefinition& electronicMailEditor()
{
    // The arguments are evaluated on the first call only; later calls skip the whole expression.
    // Both phrases of the question name the server, which is the first row of kMailRows.
    static const EditorDefinition definition =
        twoLanguageEditor(DataCategory::ElectronicMail, "Form_ELECTRONIC_MAIL", kElectronicMailHelp, kMailRows,
                          twoLanguagePolicy({{"Nama Server", "Server Name?"},
                                             {"Nama Server belum terisi, yakin ingin mem-verifikasi?",
                                              "Server Name is Empty!, Are you sure to Verify entry?"}},
                                            false),
                          "image/BannerElectronicMail.bmp");
    return definition;
}

const EditorDefinition& forumInternetEditor()
{
    // Passes true for the lists' design font where the mail editor passes false; apart from its
    // own texts, rows, help and banner, this is the only setting in which the two definitions
    // differ.
    static const EditorDefinition definition =
        twoLanguageEditor(DataCategory::ForumInternet, "Form_FORUM_INTERNET", kForumInternetHelp, kForumRows,
                          twoLanguagePolicy({{"Nama Forum", "Forum's Name?"},
                                             {"Nama Forum belum terisi, yakin ingin mem-verifikasi?",
                                              "Forum's Name is Empty!, Are you sure to Verify entry?"}},
                                            true),
                          "image/BannerForumInternet.bmp");
    return definition;
}

const EditorDefinition& ftpEditor()
{
    // The policy comes from ftpPolicy because its refill rule is not among twoLanguagePolicy's
    // parameters.
    static const EditorDefinition definition =
        twoLanguageEditor(DataCategory::FTP, "Form_FTP", kFtpHelp, kFtpRows, ftpPolicy(), "image/BannerFTP.bmp");
    return definition;
}

const EditorDefinition& bloggingEditor()
{
    // The rows, help page and policy must all be the blog's own: the compiler accepts another
    // editor's, since their types are the same.
    static const EditorDefinition definition =
        twoLanguageEditor(DataCategory::Blogging, "Form_BLOGGING_WEBSITE", kBloggingHelp, kBlogRows, bloggingPolicy(),
                          "image/BannerBloggingWebsite.bmp");
    return definition;
}

// Returns the address of the shared definition, which the caller must not delete. Null is an
// ordinary answer and has to be checked: makeEditor passes it on by returning no editor.
const EditorDefinition* accountEditorOf(DataCategory category)
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point at
    // a category added later. Until it gets a case, such a category falls through to null.
    switch (category) {
    case DataCategory::JejaringSosial: return &socialNetworkEditor();
    case DataCategory::ElectronicMail: return &electronicMailEditor();
    case DataCategory::ForumInternet: return &forumInternetEditor();
    case DataCategory::FTP: return &ftpEditor();
    case DataCategory::Blogging: return &bloggingEditor();
    // The personal-data categories are listed only to mark them as left out on purpose; they leave
    // the switch and reach the null below.
    case DataCategory::IdentitasPribadi:
    case DataCategory::BukuAlamat:
    case DataCategory::UlangTahun:
    case DataCategory::Agenda:
    case DataCategory::RegistrasiSoftware: break;
    }
    return nullptr;
}

} // namespace editors
