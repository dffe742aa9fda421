# Fuzz targets of the Tolvaris link: every reader of the device's answers.
velko_fuzz_target(device_answers)
velko_fuzz_target(device_streams)
