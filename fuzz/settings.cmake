# Fuzz targets of the files the program reads at start: velko.ini, velkos.ini
# and the error-text file fehtolv.
velko_fuzz_target(velko_ini)
velko_fuzz_target(velkos_ini)
velko_fuzz_target(fehtolv)
