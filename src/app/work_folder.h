#pragma once
// The working folder chosen on the command line (--ordner, --benutzerordner):
// made when missing, given the shipped files it lacks, and made the current
// folder before the window loads, so that start-up takes it as start_folder.
#include <QString>

#include "platform/file_writer.h"

namespace velko {

struct WorkFolderStart {
    bool entered = false;  // false: VELKO cannot work there and ends
    QString folder;        // absolute
    QString notice;        // for the status line and the console; empty: nothing to say
};

// `shipped`: the folder of the shipped files (empty: none found).
WorkFolderStart enter_work_folder(const QString& folder, const QString& shipped,
                                  FileWriter& writer);

}  // namespace velko
