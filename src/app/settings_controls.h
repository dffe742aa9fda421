#pragma once
// velko.ini and the search terms of velkos.ini: loaded into the settings and
// shown by the controls of the tabs, which write the user's changes back to
// the settings; saving formats the settings alone.
#include <QString>
#include <functional>
#include <string>

#include "platform/file_writer.h"
#include "settings/settings.h"

namespace velko {

class ReadoutTab;
class PrintTab;
class NameTab;
class DeviceTab;
class CodeBoxes;

class SettingsControls {
  public:
    // The files lie in `start_folder` and are written through `files`;
    // `settings` holds the values that have no control of their own.
    SettingsControls(Settings& settings, const std::string& start_folder, FileWriter& files,
                     ReadoutTab& readout, PrintTab& print, NameTab& names, DeviceTab& device,
                     CodeBoxes& code);

    void ini_lesen();
    bool ini_schreiben(std::string* error = nullptr);
    void ini_default_schreiben();
    void ini_s_lesen();
    bool ini_s_schreiben(std::string* error = nullptr);
    void apply_settings(const Settings& v);
    // What saving would write now is taken as saved (once start-up is over);
    // whether the user changed the settings or search terms since.
    void mark_saved();
    bool changed_since_saved() const;
    Settings default_settings() const;

    // A message in words for the user (the status line).
    std::function<void(const QString&)> tell;

  private:
    std::filesystem::path file(const std::string& name) const;
    // What velko.ini would hold now, the code as the boxes show it.
    std::string velko_ini_bytes() const;
    std::string velkos_ini_bytes() const;

    Settings& settings_;
    const std::string& start_folder_;
    FileWriter& files_;
    ReadoutTab& readout_;
    PrintTab& print_;
    NameTab& names_;
    DeviceTab& device_;
    CodeBoxes& code_;
    bool making_defaults_ = false;
    std::string saved_velko_ini_, saved_velkos_ini_;
};

}  // namespace velko
