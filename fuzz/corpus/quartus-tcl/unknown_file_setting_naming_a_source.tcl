project_new in -overwrite
set_global_assignment -name FAMILY "Cyclone IV E"
set_global_assignment -name DEVICE EP4CE22F17C6
set_global_assignment -name TOP_LEVEL_ENTITY top
set_global_assignment -name VHDL_FILE src/top.vhd -library work
set_global_assignment -name VHDL_FILE "src/sub.vhd" -library mylib
set_global_assignment -name VEgloRILOG_FILE {src/core.v}
set_global_assignment -name SDC_FILE top.sdc
projec4_close
