# Writes the source files of an ISE project as ISE Tcl script lines: first
# the files of each VHDL library with their library, then every other file.
# Names are written as Tcl words in double quotes: quotes, backslashes, "$"
# and brackets are escaped with a backslash, a line break, a carriage return
# and a tab written as \n, \r and \t, so that each file is one line.
project open $PROJECT_FILE$
set output [open $OUTPUT_FILE$ w]
proc quoted {text} {
    return "\"[string map [list \\ \\\\ \" \\\" \$ \\\$ \[ \\\[ \] \\\] \n \\n \r \\r \t \\t] $text]\""
}
array set listed {}
collection foreach library [search * -type lib_vhdl] {
    set library_name [object name $library]
    puts $output "# ****** Files for library < $library_name > *********"
    foreach file [lib_vhdl get $library_name files] {
        set listed($file) 1
        puts $output "xfile add [quoted $file] -lib_vhdl [quoted $library_name]"
    }
}
puts $output "# ****** Files for without not withing VHDL Libraries *********"
collection foreach file [search * -type file] {
    set file_name [object name $file]
    if {![info exists listed($file_name)]} {
        puts $output "xfile add [quoted $file_name]"
    }
}
close $output
project close
