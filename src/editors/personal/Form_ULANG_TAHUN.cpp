/*
 * Describes the birthday editor as constant data, turning a three-row table into numbered rows and
 * joining them, at the first call of birthdayEditor(), with the look, the help page and the Verify
 * question about an empty name.
 */
#include "editors/personal/PersonalDefinitions.h"

namespace editors {
namespace {

// The place and date of birth share one plain text box here, with SetDate as its tool. The
// identity editor instead gives them a row of kind PlaceAndDate spread over four columns, so the
// two rows are not interchangeable.
const NumberedRow kBirthdayRowsTable[] = {
    {"textNama",
     "cmbDataLalu1",
     "Label1",
     {"Nama", "Name"},
     {"(Contoh : Tarvo Quennel)...", "(Example : Tarvo Quennel)..."},
     {"Silahkan isi Nama!", "Please write Name!"}},
    {"textTTL",
     "cmbDataLalu2",
     "Label2",
     {"Tempat/Tanggal Lahir", "Place/Born Day"},
     {"(Tempat Tanggal Lahir)...", "(Place and Born Day)..."},
     {"Silahkan isi Tempat Tanggal Lahir!", "Please write the Place/Born Day!"},
     RowTool::SetDate},
    {"textKeterangan",
     "cmbDataLalu3",
     "Label3",
     {"Keterangan", "Description"},
     {"(Keterangan lain)...", "(Others Description)..."},
     {"Silahkan isi Keterangan!", "Please write the description!"}},
};
const auto kBirthdayRows = numberedRows(kBirthdayRowsTable);

constexpr ui::Phrase kBirthdayHelp[] = {{"UlangTahun.html", "Birthday.html"}};

} // namespace

const EditorDefinition& birthdayEditor()
{
    // Its font pass reaches the past-values lists too, so they show their items in the
    // program font.
    static const EditorDefinition definition{
        .category = core::DataCategory::UlangTahun,
        .windowName = "Form_ULANG_TAHUN",
        .look = recordEditorLook(kBirthdayHelp, EditorFonts::FiveKinds),
        .rows = kBirthdayRows,
        .policy = bothLanguagesPolicy(
            {{"Nama", "Name?"},
             {"Nama belum terisi, yakin ingin mem-verifikasi?", "Name is Empty!, Are you sure to Verify entry?"}}),
        .boxWidthTwips = 2895,
        .designBanner = "image/BannerUlangTahun_ID.bmp",
    };
    return definition;
}

} // namespace editors
