# Fuzz targets of the printout archive.
velko_fuzz_target(identify)
velko_fuzz_target(file_names)
velko_fuzz_target(display)
velko_fuzz_target(printout_file)
velko_fuzz_target(journal)
