#
# Tervalon Workspace Tcl Script
# This script allows execution of a Tervalon Workspace design's build configurations
# using the Tervalon Workspace Tcl Shell.
#

# Close all open designs
if ([catch {designs close_all} ]) {
   log "No designs to be closed" info
} else {
   log "Successfully closed all designs" info
}

# Set the parameters for the build:
set DESIGN_FILE %{DESIGN_FILE_PATH}
set BUILD_CONFIG_NAME %{BUILD_CONFIG_NAME}

# Open the design:
if ([catch {designs add $DESIGN_FILE} ]) {
   log "Failed to open the target design: $DESIGN_FILE" error
   quit 1
} else {
   # Run command setup parameters (if any):
   %{DESIGN_SETUP_COMMANDS}
   log "Successfully opened target design: $DESIGN_FILE" info
}
# Set the active build configuration:
if ([catch {builds set_active $BUILD_CONFIG_NAME} ]) {
   log "Failed to set the active build configuration to: $BUILD_CONFIG_NAME" error
   quit 1
} else {
   log "Successfully set active build configuration to: $BUILD_CONFIG_NAME" info
}

# Run the build:
if ([catch {build run true} ]) {
   log "Build failed" error
   quit 1
} else {
   log "Successfully executed build: $BUILD_CONFIG_NAME" info
}

# Close all designs when done
if ([catch {designs close_all} ]) {
   log "Failed to close design after build" info
} else {
   log "Successfully closed design after build" info
}

# Now quit the shell with a success code:
quit 0
