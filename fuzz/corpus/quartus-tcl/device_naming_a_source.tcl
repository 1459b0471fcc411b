project_new in -overwrite
set_global_assignmentÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿ -name FAMILY "Cyclone IV E"
set_global_assignment -name DEVICE EP8CE22F17C6
set_global_assignment -name TOP_LEVEL_ENTITY topÿrc/core.v}
set_global_assignment -name SDC_FILE top.sdc
proÿÿÿ -name FAMILY "Cyclone IV E"
set_global_assignment -name DEVICE EP8CE22F17C6*set_global_assignment lobal_assignment -name VERILOG_FILE {sÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿrc/core.v}
set_global_assignment -name SDC_Fject_close
