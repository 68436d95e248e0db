#include "editors/base/FormDataTambahan.h"

namespace editors {

bool editExtraData(QWidget*, const db::Database&, const db::RecordId&, const QString&, ExtraDraft&)
{
    return false;
}

} // namespace editors
