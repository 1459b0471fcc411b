package require ::quartus::project
set need_to_close_project 0
set make_assignments 1
# Check that the right project is open
if {[is_project_open]} {
   if {[string compare $quartus(project) $PROJECT_NAME$]} {
      puts [concat Project $PROJECT_NAME$ is not open]
      set make_assignments 0
   }
} else {
   # Only open if not already open
   if {[project_exists $PROJECT_NAME$]} {
      project_open -revision $REVISION_NAME$ $PROJECT_NAME$
   } else {
      project_new -revision $REVISION_NAME$ $PROJECT_NAME$
   }
   set need_to_close_project 1
}

# Make assignments
if {$make_assignments} {
   set_global_assignment -name COMPILER_SETTINGS $REVISION_NAME$
   set_global_assignment -name SIMULATOR_SETTINGS $REVISION_NAME$
   set_global_assignment -name SOFTWARE_SETTINGS $REVISION_NAME$
   set_global_assignment -name USE_COMPILER_SETTINGS $REVISION_NAME$   
   set_global_assignment -name TOP_LEVEL_ENTITY $TOP_LEVEL_NAME$

   # Start of device properties
   #$PROP_DEVICE_HOLDER$
   # End of device properties  
   
   # Start of implementation properties
   #$PROP_IMPLEMENTATION_HOLDER$
   # End of implementation properties      
   
   # Start of files
   #$FILES_HOLDER$
   # End of files

   # Commit assignments
   export_assignments

   # Close project
   if {$need_to_close_project} {
      project_close
   }
}

