# Lists the families, devices, speed grades and packages of every part this
# Vivado installation knows, in four marked blocks that the workbench reads.
set families {}
set devices {}
set speeds {}
set packages {}
foreach part [get_parts] {
    set info [get_parts -regexp -nocase $part]
    set family [get_property FAMILY $info]
    set package [get_property PACKAGE $info]
    set speed [get_property SPEED $info]
    set device [get_property DEVICE $info]
    lappend devices "$family : $device"
    lappend speeds "$device : $speed"
    lappend packages "$device : $package"
    lappend families $family
}
puts "FAMILIES:"
foreach family [lsort -unique $families] {
    puts "FAMILY:"
    puts $family
}
puts "DEVICES:"
foreach entry [lsort -unique $devices] {
    puts "DEVICE:"
    puts $entry
}
puts "SPEEDS:"
foreach entry [lsort -unique $speeds] {
    puts "SPEED:"
    puts $entry
}
puts "PACKAGES:"
foreach entry [lsort -unique $packages] {
    puts "PACKAGE:"
    puts $entry
}
quit
