# Writes the process and project settings of an ISE project as ISE Tcl
# script lines. Empty values are left out. Names and values are written as
# Tcl words in double quotes: quotes, backslashes, "$" and brackets are
# escaped with a backslash, so that no value reads as one the script
# computes, and a line break, a carriage return and a tab written as \n, \r
# and \t, so that each setting is one line.
project open $PROJECT_FILE$
set processes [project get_processes]
set output [open $OUTPUT_FILE$ w]
proc quoted {text} {
    return "\"[string map [list \\ \\\\ \" \\\" \$ \\\$ \[ \\\[ \] \\\] \n \\n \r \\r \t \\t] $text]\""
}
foreach ISE_app $processes {
    puts $output "# ****** Properties for < $ISE_app > *********"
    foreach property [project properties -process $ISE_app] {
        set value [project get $property -process $ISE_app]
        if {$value ne ""} {
            puts $output "project set [quoted $property] [quoted $value] -process [quoted $ISE_app]"
        }
    }
}
puts $output "# ****** Properties for < Project > *********"
foreach property {family device package speed Top {Working Directory}} {
    set value [project get $property]
    if {$value ne ""} {
        puts $output "project set [quoted $property] [quoted $value]"
    }
}
close $output
project close
