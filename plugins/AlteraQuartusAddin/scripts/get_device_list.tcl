package require cmdline
load_package device

set options {\
    { "family.arg" "" "Family" } 
}
array set opts [::cmdline::getoptions quartus(args) $options]

set output_file "devices $opts(family).txt"
set fp [open $output_file "w"]
set devices [get_part_list -family "$opts(family)"]

# Write families to a file:
foreach device $devices {
	puts $fp $device
}
close $fp

