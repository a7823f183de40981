insert into emp values (:n, :name, :sal, :hired, :notes)
