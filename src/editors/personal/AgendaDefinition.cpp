/*
 * Describes the agenda editor as data: a table of eight rows, a policy adjusted from the one for
 * both languages, and the look and sizes of the window. agendaEditor() gathers these into one
 * definition, which the shared editor code reads to check, verify and save a record. Two helpers
 * stand beside it: agendaCode derives a code text from a moment, and appendAgendaEntry logs what
 * was done with the entries and shows it in the main window.
 */
#include "editors/personal/PersonalDefinitions.h"

#include "core/ActivityHistory.h"
#include "core/MainWindowPort.h"

namespace editors {
namespace {

// The code row has no hint, list, copy or clear: element e of the row tools and list e + 1
// belong to row e + 1.
const FieldRow kRows[] = {
    {.kind = RowKind::LockedCode,
     .box = "textKodeAgenda",
     .label = "Label1",
     .caption = {"Kode Agenda", "Agenda Code"},
     .column = 0,
     .tool = RowTool::Own,
     .toolName = "cmRefreshKode",
     .toolCaption = {"Refresh Kode", "Refresh Code"}},
    {.box = "textNamaAgenda",
     .label = "Label2",
     .caption = {"Nama Agenda", "Agenda Name"},
     .hint = {"(Cth: Reuni, Arisan dll)...", "(Eg: Reunion, Family Gathering etc)..."},
     .required = {"Silahkan isi Nama Agenda!", "Please write the Agenda's Name!"},
     .column = 1,
     .list = "cmbDataLalu1",
     .copy = "cmSalin(0)",
     .clear = "cmHapus(0)"},
    {.box = "textTema",
     .label = "Label3",
     .caption = {"Tema", "Thema"},
     .hint = {"(Cth: Arisan, Rapat dll)...", "(Eg: Arisan, Meeting etc)..."},
     .required = {"Silahkan isi Tema Agenda!", "Please write the Agenda's Thema!"},
     .column = 2,
     .list = "cmbDataLalu2",
     .copy = "cmSalin(1)",
     .clear = "cmHapus(1)"},
    {.box = "textTanggal",
     .label = "Label4",
     .caption = {"Tanggal", "Date"},
     .hint = {"(Cth: 01-01-2013 atau klik 'Set')...", "(Eg: 01-01-2013 or click 'Set')..."},
     .required = {"Silahkan isi Tanggal!", "Please write the Agenda's Date!"},
     .column = 3,
     .list = "cmbDataLalu3",
     .copy = "cmSalin(2)",
     .clear = "cmHapus(2)",
     .tool = RowTool::SetDate,
     .toolName = "cmSet"},
    {.box = "textWaktuMulai",
     .label = "Label5",
     .caption = {"Waktu Mulai", "Begin Time"},
     .hint = {"(Cth: 20.00 PM)...", "(Eg: 20.00 PM)..."},
     .required = {"Silahkan isi Waktu Mulai!", "Please write the Begin's Time!"},
     .column = 4,
     .list = "cmbDataLalu4",
     .copy = "cmSalin(3)",
     .clear = "cmHapus(3)"},
    {.box = "textWaktuAkhir",
     .label = "Label6",
     .caption = {"Waktu Akhir", "End Time"},
     .hint = {"(Cth: 20.00 PM)...", "(Eg: 20.00 PM)..."},
     .required = {"Silahkan isi Waktu Akhir!", "Please write End of Agenda's Time!"},
     .column = 5,
     .list = "cmbDataLalu5",
     .copy = "cmSalin(4)",
     .clear = "cmHapus(4)"},
    {.box = "textTempat",
     .label = "Label7",
     .caption = {"Tempat", "Place"},
     .hint = {"(Cth: Gedung Auditorium dll)...", "(Eg: Auditorium etc)..."},
     .required = {"Silahkan isi Lokasi tempat dilaksanakan kegiatan agenda!",
                  "Please write the location of agenda's activity!"},
     .column = 6,
     .list = "cmbDataLalu6",
     .copy = "cmSalin(5)",
     .clear = "cmHapus(5)"},
    {.box = "textKeterangan",
     .label = "Label8",
     .caption = {"Keterangan Lain", "Other Description"},
     .hint = {"(Keterangan-keterangan lain)...", "(Others description)..."},
     .required = {"Silahkan isi Keterangan!", "Please write the Other description!"},
     .column = 7,
     .list = "cmbDataLalu7",
     .copy = "cmSalin(6)",
     .clear = "cmHapus(6)"},
};

constexpr ui::Phrase kHelp[] = {{"Agenda.html", "Agenda1.html"}};

// appendAgendaEntry picks a line by the numeric value of its AgendaEvent, so the order here
// (saved, reset, verified) must follow that enum. A new event needs its line at the matching
// position.
const ui::Phrase kEntries[] = {
    {"Data akun untuk kategori Agenda berhasil disimpan", "Account file for Agenda's Category saved successed"},
    {"Input data akun untuk kategori Agenda direset", "Input file for Agenda's Category has clean up"},
    {"Input data akun untuk kategori Agenda diverifikasi", "Input file for Agenda's Category has verified"},
};

// Starts from the shared policy, handing it the title and the text of the question asked before
// Verify, then sets what differs for this editor.
EditorPolicy agendaPolicy()
{
    EditorPolicy policy = bothLanguagesPolicy({{"Nama Agenda", "Agenda's Name?"},
                                               {"NAma Agenda belum terisi, yakin ingin mem-verifikasi?",
                                                "Agenda's Name is Empty!, Are you sure to Verify entry?"}});
    // verifyPlan asks the question only while this row is empty or shows its hint. The index
    // counts the code row as 0, which puts the name row of kRows at 1; moving rows in the table
    // means keeping this constant in step.
    policy.verifyQuestionRow = kAgendaNameRow;
    policy.helpAccessKey = false;
    policy.listsKeepDesignFont = true;
    return policy;
}

} // namespace

// Joins the second, "AG", the hour, twice the day, "-" and four times the second. On the 5th at
// 14:30:25 that is 25, AG, 14, 10, -, 100, giving "25AG1410-100". Numbers are not padded: the 3rd
// at 09:15:07 gives "7AG96-28". Minute, month and year do not enter, so moments that agree in day,
// hour and second share a code.
QString agendaCode(const QDateTime& moment)
{
    const int second = moment.time().second();
    return QString::number(second) + QStringLiteral("AG") + QString::number(moment.time().hour()) +
           QString::number(2 * moment.date().day()) + QLatin1Char('-') + QString::number(4 * second);
}

void appendAgendaEntry(AgendaEvent event, core::MainWindowPort* mainWindow)
{
    // There is no range check: the event must be one that has a line in kEntries.
    const ui::Phrase& text = kEntries[int(event)];
    // The entry is appended whether or not there is a main window; a null pointer only leaves out
    // the status note.
    const QString written = core::AppendActivityEntry(text);
    // An empty result means there is no text to show, so the note already standing in the main
    // window is not replaced.
    if (!written.isEmpty() && mainWindow)
        mainWindow->showStatusNote(written);
}

// The rows write columns 0 to 7, so recordColumnCount gives 8 for this editor. The code row
// carries no required message and is of a locked kind, so a save never reports it as missing and
// Verify never fills it; the seven others each have a message, and a save stops at the first of
// them left empty or hinted.
const EditorDefinition& agendaEditor()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference. Later calls return the same object, and the policy is not computed again.
    static const EditorDefinition definition{
        .category = core::DataCategory::Agenda,
        .windowName = "Form_AGENDA",
        .look = recordEditorLook(kHelp, EditorFonts::ButtonsAndLabels),
        .rows = kRows,
        .policy = agendaPolicy(),
        .boxWidthTwips = 2895,
        .labelWidthTwips = 1995,
        .designBanner = "image/BannerAgenda.bmp",
    };
    return definition;
}

} // namespace editors
