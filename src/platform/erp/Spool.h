#pragma once
#include <QString>

namespace vtq::erp {

// The ERP's spool directory, with a trailing separator. Windows: the user environment value
// DirInstalacao ("C:\Vodavuz\" when empty) followed by "Spool\". Elsewhere: $DirInstalacao/Spool/
// when set, else a per-user folder (created on first use). VTQ_SPOOL_DIR overrides both.
QString spoolDirectory();

}  // namespace vtq::erp
