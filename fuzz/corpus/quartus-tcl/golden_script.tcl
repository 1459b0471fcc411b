#
# Created for Altera Quartus by Tervalon Workspace v1.0.0
# Execution command: source "@OUT@"
# Author: Ana "A" Example
# Design: Gold v1.005
# Last change: None recorded
#
package require ::quartus::project
set need_to_close_project 0
set make_assignments 1
# Check that the right project is open
if {[is_project_open]} {
   if {[string compare $quartus(project) "top"]} {
      puts [concat Project "top" is not open]
      set make_assignments 0
   }
} else {
   # Only open if not already open
   if {[project_exists "top"]} {
      project_open -revision "top" "top"
   } else {
      project_new -revision "top" "top"
   }
   set need_to_close_project 1
}

# Make assignments
if {$make_assignments} {
   set_global_assignment -name COMPILER_SETTINGS "top"
   set_global_assignment -name SIMULATOR_SETTINGS "top"
   set_global_assignment -name SOFTWARE_SETTINGS "top"
   set_global_assignment -name USE_COMPILER_SETTINGS "top"   
   set_global_assignment -name TOP_LEVEL_ENTITY "top"

   # Start of device properties
   set_global_assignment -name FAMILY "Cyclone II"
set_global_assignment -name DEVICE "EP2C5F256C6"

   # End of device properties  
   
   # Start of implementation properties
   
   # End of implementation properties      
   
   # Start of files
   set_global_assignment -name VHDL_FILE "../../designs/Gold/src/top.vhd"
set_global_assignment -name VHDL_FILE "../../designs/Gold/src/sub.vhd"
set_global_assignment -name VERILOG_OUTPUT_FILE "../../designs/Gold/src/core.vo"
set_global_assignment -name VERILOG_TEST_BENCH_FILE "../../designs/Gold/src/tb.vt"

   # End of files

   # Commit assignments
   export_assignments

   # Close project
   if {$need_to_close_project} {
      project_close
   }
}

